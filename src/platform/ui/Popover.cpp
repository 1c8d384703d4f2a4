/*
 * Shows a controller's view in a painted panel with an arrow, inside a full-window backdrop on the
 * window's popup layer. presentFromRect picks a window, works out whether the panel fits below or
 * above the anchor, builds the backdrop and panel, and runs the content's appearance transition. A
 * tap on the backdrop leads to dismissedByTap, which dismisses with animation and then tells the
 * delegate. m_backdrop marks the popover as shown. dismissAnimated clears it first and gives focus
 * back to the widget saved at presentation.
 */
#include "platform/ui/Popover.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kArrow = 12;
constexpr qreal kMargin = 8;
constexpr qreal kRadius = 10;
constexpr char kPanelName[] = "popoverPanel";

// The panel paints its own rounded body and the arrow that points at the spot.
class PopoverPanel : public View {
public:
    PopoverPanel(View *parent, bool arrowUp, qreal arrowX)
        : View(QRectF(), parent), m_arrowUp(arrowUp), m_arrowX(arrowX)
    {
        setObjectName(QLatin1String(kPanelName));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        usePoints(p);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = bounds();
        // The arrow takes kArrow points at the top of the panel (arrow up) or at its bottom, and
        // the rounded body fills the rest.
        const QRectF body = m_arrowUp ? b.adjusted(0, kArrow, 0, 0) : b.adjusted(0, 0, 0, -kArrow);
        QPainterPath path;
        path.addRoundedRect(body, kRadius, kRadius);
        QPolygonF arrow;
        // The arrow's base sits one point inside the body, so the merged path has no seam between
        // them.
        if (m_arrowUp)
            arrow << QPointF(m_arrowX - kArrow, kArrow + 1) << QPointF(m_arrowX, 0)
                  << QPointF(m_arrowX + kArrow, kArrow + 1);
        else
            arrow << QPointF(m_arrowX - kArrow, b.height() - kArrow - 1)
                  << QPointF(m_arrowX, b.height()) << QPointF(m_arrowX + kArrow, b.height() - kArrow - 1);
        path.addPolygon(arrow);
        // WindingFill keeps the overlap of body and arrow filled instead of leaving it as a hole.
        // simplified() then merges the two into one outline.
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path.simplified(), QColor(250, 250, 250));
    }

private:
    bool m_arrowUp;
    qreal m_arrowX;
};
} // namespace

Popover::Popover(const ViewControllerPtr &content, QObject *parent)
    : QObject(parent), m_content(content)
{
}

Popover::~Popover()
{
    // Only while shown: the content view is taken off the panel before the backdrop is deleted
    // later, so it does not stay inside the backdrop that is going away.
    if (m_backdrop) {
        if (m_content && m_content->isViewLoaded())
            m_content->view()->removeFromSuperview();
        m_backdrop->deleteLater();
    }
}

View *Popover::panel() const
{
    // The panel is found by object name among the backdrop's descendants. It is null when the
    // popover is not shown.
    return m_backdrop ? m_backdrop->findChild<View *>(QLatin1String(kPanelName)) : nullptr;
}

void Popover::presentFromRect(const QRectF &rect, View *view, bool animated)
{
    Window *window = view ? qobject_cast<Window *>(view->window()) : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window || !m_content) {
        qCWarning(lcUi) << "popover without a window or content";
        return;
    }
    // Presenting again first tears down the current presentation without animation.
    if (m_backdrop)
        dismissAnimated(false);
    const QRectF anchor = view ? view->convertRectToView(rect, window) : rect;
    const QRectF area = window->bounds().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const qreal width = qMin(m_size.width(), area.width());
    const qreal height = qMin(m_size.height(), area.height() - kArrow);
    // Below when the panel fits under the anchor, or when it does not fit above either. E.g. a
    // 768-high window gives an area bottom of 760. An anchor from 480 to 500 with height 320 needs
    // 500+12+320 = 832 > 760, and 480-12-320 = 148 ≥ 8, so the panel goes above.
    const bool below = anchor.bottom() + kArrow + height <= area.bottom()
                       || anchor.top() - kArrow - height < area.top();
    // Centred on the anchor but kept inside the margins. The arrow's x is measured from the
    // panel's left edge, so it still points at the anchor when the panel is pushed aside.
    const qreal x = qBound(area.left(), anchor.center().x() - width / 2, area.right() - width);
    // Above the anchor, the arrow tip lands on the anchor's top: y + height + kArrow =
    // anchor.top().
    const qreal y = below ? anchor.bottom() : anchor.top() - height - kArrow;

    // Saved before anything in the popover can take the focus, so dismissAnimated can hand it
    // back.
    m_focusBefore = QApplication::focusWidget();
    m_backdrop = new View(window->bounds());
    m_backdrop->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_backdrop->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) {
        dismissedByTap();
    }));
    // Escape, or a screen reader pressing beside the panel, closes it as a tap there does.
    m_backdrop->setAccessibleName(QStringLiteral("Close"));
    KeyboardNavigator::setEscapeControl(m_backdrop);
    auto *panel = new PopoverPanel(m_backdrop, below, anchor.center().x() - x);
    // The panel is kArrow taller than the content, and the extra strip holds the arrow. The
    // content sits below that strip when the arrow points up.
    panel->setFrame(QRectF(x, y, width, height + kArrow));
    View *content = m_content->view();
    content->setFrame(QRectF(0, below ? kArrow : 0, width, height));
    content->setCornerRadius(kRadius);
    content->setClipsToBounds(true);
    panel->addSubview(content);
    window->addSubviewInLayer(m_backdrop, Window::Layer::Popup);
    // Begin and end run in the same pass even when animated; only the panel's alpha is animated.
    m_content->beginAppearanceTransition(true, animated);
    if (animated) {
        Animation::performWithoutAnimation([&] { panel->setAlpha(0); });
        Animation::animate(0.2, [&] { panel->setAlpha(1); });
    }
    m_content->endAppearanceTransition();
}

void Popover::dismissAnimated(bool animated)
{
    if (!m_backdrop)
        return;
    // m_backdrop is cleared before the content's appearance callbacks and the animation.
    // isPopoverVisible is then already false, and a presentFromRect made meanwhile does not tear
    // this backdrop down again.
    QPointer<View> backdrop = m_backdrop;
    m_backdrop = nullptr;
    // Focus goes back only if no widget has it or it is inside the popover, so focus moved
    // elsewhere meanwhile is left where it is.
    if (QWidget *focus = QApplication::focusWidget(); m_focusBefore && (!focus || backdrop->isAncestorOf(focus)))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_content->beginAppearanceTransition(false, animated);
    ViewControllerPtr content = m_content;
    // The finish step captures copies, not this: by the time an animated finish runs, m_backdrop
    // may belong to a newer presentation.
    auto finish = [backdrop, content](bool) {
        if (content->isViewLoaded())
            content->view()->removeFromSuperview();
        content->endAppearanceTransition();
        if (backdrop)
            backdrop->deleteLater();
    };
    if (!animated) {
        finish(true);
        return;
    }
    Animation::animate(0.2, [&] { backdrop->setAlpha(0); }, finish);
}

void Popover::dismissedByTap()
{
    // Dismissed before the delegate is told, so the delegate sees the popover already hidden.
    dismissAnimated(true);
    if (m_delegate)
        m_delegate->popoverDidDismiss(this);
}
