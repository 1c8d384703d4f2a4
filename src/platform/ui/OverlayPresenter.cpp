/*
 * Shows an overlay controller's view inside a host view and takes it away again, announcing each
 * removal through the default notification center. presentOverViewController tags the view, adds
 * it with a fade or a slide, and creates an OverlayRetainer, owned by the host, that keeps the
 * controller alive. dismissOverViewControllerAnimated finds the tagged view, runs the animation
 * that matches its tag and then posts the dismissal. The retainer observes that notification to
 * drop its reference and delete itself.
 */
#include "platform/ui/OverlayPresenter.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

#include <QPointer>

const char *const OverlayPresenter::kDismissNotification = "OverViewDismissNotification";

namespace {

// The host's strong reference to the overlay controller, together with the observation that
// ends it: when the dismissal is announced for the overlay's view, it stops observing and
// lets go (overViewDismissed). It dies with its host too.
class OverlayRetainer : public QObject {
public:
    // Parented to the host, so Qt deletes the retainer with it. The observation names the
    // overlay's view as its object, which is the object postDismissal posts with.
    OverlayRetainer(ViewController *host, const ViewControllerPtr &overlay)
        : QObject(host), m_overlay(overlay)
    {
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(OverlayPresenter::kDismissNotification),
            [this](const Notification &) { overViewDismissed(); }, overlay->view());
    }

private:
    void overViewDismissed()
    {
        NotificationCenter::defaultCenter().removeObserver(
            this, QLatin1String(OverlayPresenter::kDismissNotification));
        m_overlay.reset();
        // deleteLater rather than delete, because this runs from inside the notification center's
        // callback on this object.
        deleteLater();
    }
    ViewControllerPtr m_overlay;
};

void postDismissal(View *overlayView)
{
    NotificationCenter::defaultCenter().postNotification(
        QLatin1String(OverlayPresenter::kDismissNotification), overlayView);
}

} // namespace

void OverlayPresenter::presentOverViewController(ViewController *host, const ViewControllerPtr &overlay,
                                                 bool animated)
{
    if (!host || !overlay)
        return;
    View *hostView = host->view();
    View *v = overlay->view();
    const int style = int(overlay->modalTransitionStyle());
    // The host's frame is clipped to a 1024×768 rect at the origin; e.g. a host frame of
    // (0,0,1280,800) gives (0,0,1024,768).
    const QRectF target = QRectF(0, 0, 1024, 768).intersected(hostView->frame());
    // The frame is set outside any enclosing animation, so the overlay's first placement is not
    // animated.
    Animation::performWithoutAnimation([&] { v->setFrame(target); });
    v->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The tag records the transition style. Dismissal, which may be called on the overlay
    // controller itself, reads the style back from the tag to pick the matching animation.
    v->setTag(kOverlayBaseTag + style);
    if (!animated) {
        hostView->addSubview(v);
    } else if (overlay->modalTransitionStyle() == ViewController::TransitionStyle::CrossDissolve) {
        // The view's own alpha is kept and animated back to, so an overlay that is not fully
        // opaque ends at its alpha and not at 1.
        const qreal alpha = v->alpha();
        Animation::performWithoutAnimation([&] { v->setAlpha(0); });
        hostView->addSubview(v);
        Animation::animate(kSeconds, [&] { v->setAlpha(alpha); });
    } else {
        Animation::performWithoutAnimation([&] {
            // The view starts one full height down (y = target.height()), so it slides up into
            // place.
            v->setFrame(QRectF(target.x(), target.height(), target.width(), target.height()));
        });
        hostView->addSubview(v);
        Animation::animate(kSeconds, [&] { v->setFrame(target); });
    }
    // Created last, and owned by the host: the host holds the controller until the dismissal
    // notification for this view arrives.
    new OverlayRetainer(host, overlay);
}

void OverlayPresenter::dismissOverViewControllerAnimated(ViewController *receiver, bool animated)
{
    if (!receiver)
        return;
    View *own = receiver->view();
    View *overlayView = nullptr;
    // Called on the overlay controller, its own view carries the tag. Called on the host, the last
    // tagged subview is taken, searching from the end of the list.
    if (isOverlayTag(own->tag())) {
        overlayView = own;
    } else {
        const QList<View *> subs = own->subviews();
        for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
            if (isOverlayTag((*it)->tag())) {
                overlayView = *it;
                break;
            }
        }
    }
    if (!overlayView)
        return;
    if (!animated) {
        overlayView->removeFromSuperview();
        postDismissal(overlayView);
        return;
    }
    // The completion runs after the animation, when the view may already be gone. The QPointer
    // turns that case into a no-op.
    QPointer<View> guard(overlayView);
    if (overlayView->tag() == kOverlayBaseTag + int(ViewController::TransitionStyle::CrossDissolve)) {
        const qreal alpha = overlayView->alpha();
        Animation::animate(kSeconds, [&] { overlayView->setAlpha(0); }, [guard, alpha](bool) {
            if (!guard)
                return;
            guard->removeFromSuperview();
            guard->setAlpha(alpha); // ready for the next presentation
            postDismissal(guard);
        });
        return;
    }
    const QRectF f = overlayView->frame();
    // Slides down to y = frame height at x = 0, the reverse of the slide-in. The frame is captured
    // before the animation starts, so the lambda uses the starting size.
    Animation::animate(kSeconds, [&] { overlayView->setFrame(QRectF(0, f.height(), f.width(), f.height())); },
                       [guard](bool) {
                           if (!guard)
                               return;
                           guard->removeFromSuperview();
                           postDismissal(guard);
                       });
}
