/*
 * Turns left-button mouse input into target events. A press highlights the control, starts
 * tracking and sends TouchDown. Moves keep the highlight on only while the pointer stays within
 * the slop-widened bounds, and pass the point to continueTracking. The release ends tracking and
 * sends TouchUpInside or TouchUpOutside. Targets are called in the order they were added, each one
 * whose mask shares a flag with the sent events. The enabled, selected and highlighted flags
 * combine into state(), and each setter repaints.
 */
#include "platform/ui/Control.h"

#include <QMouseEvent>
#include <QPointer>

namespace {
// For a control 100 wide, a release at x = 115 still sends TouchUpInside; one at x = 125 sends
// TouchUpOutside.
constexpr qreal kTouchSlop = 20; // a touch that leaves the control by less still counts inside
}

Control::Control(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

void Control::addTarget(Events events, Action action)
{
    // Empty actions are dropped here, so sending can call every stored action without checking it.
    if (action)
        m_targets.push_back({events, std::move(action)});
}

void Control::removeAllTargets()
{
    m_targets.clear();
}

void Control::sendActionsForControlEvents(Events events)
{
    // An action may remove targets or delete this control: work on a copy and stop when gone.
    const std::vector<Target> targets = m_targets;
    QPointer<Control> self(this);
    for (const Target &t : targets) {
        // Checked before every target, because the QPointer turns null once an earlier action has
        // destroyed the control.
        if (!self)
            return;
        // A target added for TouchUpInside | TouchUpOutside fires on either release.
        if (t.events & events)
            t.action(this);
    }
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

Control::State Control::state() const
{
    State s = Normal;
    if (m_highlighted)
        s |= Highlighted;
    if (!m_enabled)
        s |= Disabled;
    if (m_selected)
        s |= Selected;
    return s;
}

bool Control::touchInside(const QPointF &pos) const
{
    return bounds().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(pos);
}

void Control::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the checks, so a press on a disabled control, or with another button, still
    // goes no further up the widget chain.
    event->accept();
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    // This flag gates the move and release handlers, so only a press that got past the checks
    // above is followed.
    m_tracking = true;
    setHighlighted(true);
    beginTracking(pointFromWidget(event->position()));
    sendActionsForControlEvents(TouchDown);
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_tracking)
        return;
    const QPointF at = pointFromWidget(event->position());
    setHighlighted(touchInside(at));
    continueTracking(at);
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Releasing another button during a left-button drag leaves the gesture running.
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    // Tracking and highlight are cleared before the event goes out, so actions see the control at
    // rest.
    m_tracking = false;
    setHighlighted(false);
    const QPointF at = pointFromWidget(event->position());
    endTracking(at);
    sendActionsForControlEvents(touchInside(at) ? TouchUpInside : TouchUpOutside);
}
