/*
 * Manages one screen's view, loaded on first request, and the links between controllers: parent
 * and children for containment, presenter and presented for modal screens. Appearance callbacks
 * come in begin/end pairs and pass down to visibleChildren(). Presentation and dismissal go
 * through afterTransition, so while m_transitioning is set, later requests wait in
 * m_pendingTransitions and each finished transition starts only the next one.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Animation.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {
// Length of every animated present and dismiss, in seconds.
constexpr double kModalSeconds = 0.3;
}

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Deleted at once, unlike a replaced view in setView, which is deleted later.
    delete m_view.data(); // gone with its controller, wherever it sits
}

View *ViewController::view()
{
    // m_view is a QPointer, so a view destroyed elsewhere makes the next call load a fresh one and
    // run viewDidLoad again. When loadView sets nothing, an empty View is used.
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new View());
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    const Window *window = Window::keyWindow();
    // Sized to the key window's frame, or to 320 by 480 points when there is no key window.
    const QSizeF size = window ? window->frame().size() : QSizeF(320, 480);
    setView(new View(QRectF(QPointF(0, 0), size)));
}

void ViewController::setView(View *view)
{
    // Setting the same view again keeps it; setting a different one schedules the old one for
    // deletion.
    if (m_view && m_view != view)
        m_view->deleteLater();
    m_view = view;
}

void ViewController::setStoryboardOrigin(const QString &storyboard, const QString &identifier)
{
    m_storyboardName = storyboard;
    m_storyboardIdentifier = identifier;
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

void ViewController::addChildViewController(const ViewControllerPtr &child)
{
    // Null, self and a child already held are ignored; a child of another controller is detached
    // from it first.
    if (!child || child.get() == this || m_children.contains(child))
        return;
    child->removeFromParentViewController();
    child->m_parent = this;
    m_children.append(child);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parent;
    if (!parent)
        return;
    // The parent link is cleared before the parent's list changes, so a repeated call returns at
    // once.
    m_parent = nullptr;
    // Keep this controller alive until the call returns: the parent may hold the last reference.
    ViewControllerPtr self = shared_from_this();
    parent->m_children.removeIf([this](const ViewControllerPtr &c) { return c.get() == this; });
}

QList<ViewController *> ViewController::visibleChildren() const
{
    QList<ViewController *> out;
    for (const ViewControllerPtr &c : m_children)
        out.append(c.get());
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const Appearance state = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // A second begin in the same direction is ignored, so begin(true) twice followed by one end
    // gives one will-appear and one did-appear.
    if (m_appearanceState == state)
        return;
    m_appearanceState = state;
    m_appearanceAnimated = animated;
    // Forces the view to load, so will-appear never runs before viewDidLoad.
    view();
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (ViewController *child : visibleChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    const Appearance state = m_appearanceState;
    // With no begin pending, end does nothing; it reports the animated flag recorded by begin.
    if (state == Appearance::None)
        return;
    m_appearanceState = Appearance::None;
    if (state == Appearance::Appearing)
        viewDidAppear(m_appearanceAnimated);
    else
        viewDidDisappear(m_appearanceAnimated);
    for (ViewController *child : visibleChildren())
        child->endAppearanceTransition();
}

void ViewController::afterTransition(std::function<void()> next)
{
    if (m_transitioning)
        m_pendingTransitions.append(std::move(next));
    else
        next();
}

void ViewController::finishTransition()
{
    m_transitioning = false;
    // Only the first waiting request runs. If it starts a transition, it sets m_transitioning
    // again, and its own finish pulls the next request.
    if (!m_pendingTransitions.isEmpty())
        m_pendingTransitions.takeFirst()();
}

void ViewController::presentViewController(const ViewControllerPtr &controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || controller.get() == this)
        return;
    // A transition under way finishes first; the request then runs in order.
    afterTransition([this, controller, animated, completion] {
        runPresentation(controller, animated, completion);
    });
}

namespace {
// A screen presented or dismissed puts the screens under it out of sight or back: assistive
// technology hears which.
void announceCoverage(QWidget *window)
{
    if (!window)
        return;
    for (QObject *child : window->children()) {
        // Only direct children of the window that are not hidden are announced, each as showing
        // unless KeyboardNavigator finds it covered.
        if (auto *screen = qobject_cast<View *>(child); screen && !screen->isHidden())
            AccessibleTraits::announceShowing(screen, !KeyboardNavigator::isCovered(screen));
    }
}
} // namespace

void ViewController::runPresentation(const ViewControllerPtr &controller, bool animated,
                                     std::function<void()> completion)
{
    // A presenter shows one controller at a time, and a controller that is already presented is
    // refused.
    if (m_presented || controller->m_presenting) {
        qCWarning(lcUi) << "presentViewController: already presenting; ignored";
        return;
    }
    // Prefers the window that holds this controller's view, checked without loading the view, and
    // falls back to the key window.
    Window *window = isViewLoaded() && view()->window() ? qobject_cast<Window *>(view()->window())
                                                         : Window::keyWindow();
    if (!window) {
        qCWarning(lcUi) << "presentViewController: no window";
        return;
    }
    m_transitioning = true;
    m_presented = controller;
    controller->m_presenting = this;
    View *v = controller->view();
    const QRectF target(QPointF(0, 0), window->frame().size());
    const qreal alpha = v->alpha();
    const TransitionStyle style = controller->m_transitionStyle;
    // Sets the start state without animation. CoverVertical starts one height below the target (in
    // a 320 by 480 window, at y = 480) and slides up; other animated styles start transparent and
    // fade back to the view's old alpha.
    Animation::performWithoutAnimation([&] {
        v->setFrame(animated && style == TransitionStyle::CoverVertical
                        ? target.translated(0, target.height())
                        : target);
        if (animated && style != TransitionStyle::CoverVertical)
            v->setAlpha(0);
    });
    v->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    window->addSubviewInLayer(v, Window::Layer::Content);
    // The presented controller's will-appear comes before the presenter's will-disappear, and done
    // ends them in the same order.
    controller->beginAppearanceTransition(true, animated);
    beginAppearanceTransition(false, animated);

    // The presenter is held weakly and may be gone when done runs; keep holds the presented
    // controller alive until then.
    QPointer<ViewController> self(this);
    ViewControllerPtr keep = controller;
    auto done = [self, keep, completion, window = QPointer<Window>(window)](bool) {
        announceCoverage(window);
        keep->endAppearanceTransition();
        if (self)
            self->endAppearanceTransition();
        if (completion)
            completion();
        if (self)
            self->finishTransition();
    };
    // Without animation, done runs right here, so the completion and finishTransition run before
    // this step returns.
    if (!animated) {
        done(true);
        return;
    }
    Animation::animate(kModalSeconds, [&] {
        if (style == TransitionStyle::CoverVertical)
            v->setFrame(target);
        else
            v->setAlpha(alpha);
    }, done);
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // With nothing presented, the request goes to the presenter; with neither, it is dropped and
    // the completion is never called.
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    afterTransition([this, animated, completion] { runDismissal(animated, completion); });
}

void ViewController::runDismissal(bool animated, std::function<void()> completion)
{
    // Checked again because an earlier queued dismissal may already have cleared the chain; the
    // completion still runs.
    if (!m_presented) {
        if (completion)
            completion();
        return;
    }
    m_transitioning = true;
    // Everything presented above the top one goes at once; only the top one animates away.
    QList<ViewControllerPtr> chain;
    // If A presents B and B presents C, dismissing from A gives chain [B, C] with C on top; B is
    // hidden at once and only C animates.
    for (ViewControllerPtr c = m_presented; c; c = c->m_presented)
        chain.append(c);
    ViewControllerPtr top = chain.last();
    for (const ViewControllerPtr &c : chain) {
        if (c != top && c->isViewLoaded())
            c->view()->setHidden(true);
    }
    top->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);

    QPointer<ViewController> self(this);
    // The window is captured now because done removes the views from it.
    auto done = [self, chain, top, completion, window = QPointer<QWidget>(top->view()->QWidget::window())](bool) {
        for (const ViewControllerPtr &c : chain) {
            if (c->isViewLoaded()) {
                c->view()->removeFromSuperview();
                c->view()->setHidden(false);
            }
            // Clearing every link in the chain lets each of these controllers be presented again.
            c->m_presented.reset();
            c->m_presenting = nullptr;
        }
        announceCoverage(window);
        top->endAppearanceTransition();
        if (self) {
            self->m_presented.reset();
            self->endAppearanceTransition();
        }
        if (completion)
            completion();
        if (self)
            self->finishTransition();
    };
    View *v = top->view();
    if (!animated) {
        done(true);
        return;
    }
    const TransitionStyle style = top->m_transitionStyle;
    const qreal alpha = v->alpha();
    Animation::animate(kModalSeconds, [&] {
        if (style == TransitionStyle::CoverVertical)
            v->setFrame(v->frame().translated(0, v->frame().height()));
        else
            v->setAlpha(0);
    }, [done, v = QPointer<View>(v), alpha, style](bool finished) {
        if (v && style != TransitionStyle::CoverVertical)
            v->setAlpha(alpha); // ready for the next presentation
        done(finished);
    });
}
