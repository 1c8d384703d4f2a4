/*
 * Covers a view with a busy overlay: a full-size child that swallows mouse presses and releases,
 * with a dark box in its centre holding a spinner, an optional label and an optional cancel
 * button. The static functions are the way in. overlayForView finds the child overlay that is not
 * hiding, so showing reuses it and hiding acts on it. Hiding sets m_hiding first, which takes the
 * overlay out of lookup and blocks the cancel action. The overlay is then deleted at once or after
 * the box fades. layoutSubviews sizes the box from the label text and the button.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {
constexpr qreal kBox = 100;
constexpr qreal kCancelRow = 44;
}

// Private: built only through showOverlayAddedTo. It adds itself to the host and lays itself out
// at once.
ProgressOverlay::ProgressOverlay(View *host)
    : View(host->bounds()),
      m_box(new View(this)),
      m_spinner(new ActivityIndicator(ActivityIndicator::Style::WhiteLarge, m_box)),
      m_label(new Label(m_box))
{
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_box->setBackgroundColor(QColor(0, 0, 0, 200));
    m_box->setCornerRadius(10);
    m_label->setTextColor(Qt::white);
    m_label->setFont(Fonts::boldSystemFont(14));
    m_label->setTextAlignment(Label::Alignment::Center);
    m_spinner->startAnimating();
    host->addSubview(this);
    layoutSubviews();
}

ProgressOverlay *ProgressOverlay::overlayForView(View *view)
{
    if (!view)
        return nullptr;
    for (View *sub : view->subviews()) {
        auto *overlay = qobject_cast<ProgressOverlay *>(sub);
        // A hiding overlay is skipped, so a show during a fade-out makes a new overlay instead of
        // reviving the fading one.
        if (overlay && !overlay->m_hiding)
            return overlay;
    }
    return nullptr;
}

ProgressOverlay *ProgressOverlay::showOverlayAddedTo(View *view, bool animated)
{
    if (!view)
        return nullptr;
    if (ProgressOverlay *existing = overlayForView(view)) {
        // Raised so that subviews added to the view since the overlay appeared are covered too.
        view->bringSubviewToFront(existing);
        return existing;
    }
    auto *overlay = new ProgressOverlay(view);
    // Only the box fades: fading the whole overlay would repaint everything it covers on every
    // frame, and the screen below is usually busy building itself.
    if (animated) {
        Animation::performWithoutAnimation([&] { overlay->m_box->setAlpha(0); });
        Animation::animate(0.2, [&] { overlay->m_box->setAlpha(1); });
    }
    return overlay;
}

bool ProgressOverlay::hideOverlayForView(View *view, bool animated)
{
    ProgressOverlay *overlay = overlayForView(view);
    if (!overlay)
        return false;
    // Marked before removal, so a repeated hide, or a show during the fade, no longer finds this
    // overlay.
    overlay->m_hiding = true;
    overlay->m_spinner->stopAnimating();
    if (!animated) {
        overlay->removeFromSuperview();
        overlay->deleteLater();
        return true;
    }
    overlay->setUserInteractionEnabled(false); // touches reach the screen while the box fades
    // The overlay may be deleted before the fade ends, for instance with its host. The guard then
    // skips the removal.
    QPointer<ProgressOverlay> guard(overlay);
    Animation::animate(0.2, [&] { overlay->m_box->setAlpha(0); }, [guard](bool) {
        if (guard) {
            guard->removeFromSuperview();
            guard->deleteLater();
        }
    });
    return true;
}

void ProgressOverlay::setLabelText(const QString &text)
{
    m_label->setText(text);
    layoutSubviews();
}

void ProgressOverlay::setCancelAction(const QString &title, std::function<void()> action)
{
    m_cancelAction = std::move(action);
    if (!m_cancelButton) {
        m_cancelButton = new Button(QRectF(), m_box);
        m_cancelButton->setTitleColor(Qt::white);
        KeyboardNavigator::setEscapeControl(m_cancelButton);
        m_cancelButton->titleLabel()->setFont(Fonts::boldSystemFont(15));
        m_cancelButton->setBorderColor(QColor(255, 255, 255, 160));
        m_cancelButton->setBorderWidth(1);
        m_cancelButton->setCornerRadius(6);
        // A press on the button does nothing once hiding has begun.
        m_cancelButton->addTarget(Control::TouchUpInside, [this](Control *) {
            if (m_cancelAction && !m_hiding)
                m_cancelAction();
        });
    }
    m_cancelButton->setTitle(title);
    // Takes keyboard focus so that Escape reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    layoutSubviews();
}

void ProgressOverlay::layoutSubviews()
{
    const QRectF b = bounds();
    // Without text or button the box is a 100-point square. Otherwise it is at least 160 wide, or
    // the label's one-line width plus 30, whichever is larger; e.g. a 200-point label gives 230.
    const qreal width = m_label->text().isEmpty() && !m_cancelButton ? kBox : qMax(kBox + 60, Label::textSize(m_label->text(), m_label->font(), QSizeF(b.width() - 40, 40), 1).width() + 30);
    // The cancel row adds 44 points below the 100-point area, and the 32-high button sits at y =
    // 100.
    const qreal height = kBox + (m_cancelButton ? kCancelRow : 0);
    m_box->setFrame(QRectF((b.width() - width) / 2, (b.height() - height) / 2, width, height));
    const bool withText = !m_label->text().isEmpty();
    // With text, the spinner moves up to y 40 so the label fits under it at y 68.
    m_spinner->setCenter(QPointF(width / 2, withText ? 40 : kBox / 2));
    m_label->setFrame(QRectF(5, 68, width - 10, 22));
    if (m_cancelButton)
        m_cancelButton->setFrame(QRectF((width - 100) / 2, kBox, 100, 32));
}

void ProgressOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // the covered view is busy
}

void ProgressOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressOverlay::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels only while a cancel action is set and the overlay is not hiding. Otherwise
    // the key goes to the base class.
    if (event->key() == Qt::Key_Escape && m_cancelAction && !m_hiding) {
        m_cancelAction();
        return;
    }
    View::keyPressEvent(event);
}
