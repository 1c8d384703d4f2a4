/*
 * Recognises a tap by filtering its view's mouse events. A left press the filter accepts starts
 * tracking; the matching release counts as a tap if it lands inside the view within 10 points of
 * the press. Taps less than 350 ms apart form a run, and the action runs when the run reaches the
 * required count, with the release point kept for locationInView. activate runs the action at
 * once, at the view's centre.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/View.h"

#include <QDateTime>
#include <QMouseEvent>

namespace {
constexpr qreal kSlop = 10;          // points a tap may move
constexpr qint64 kMultiTapMs = 350;  // longest gap between the taps of a double tap
} // namespace

TapGestureRecognizer::TapGestureRecognizer(Action action) : m_action(std::move(action)) {}

View *TapGestureRecognizer::view() const
{
    return qobject_cast<View *>(parent());
}

void TapGestureRecognizer::attachTo(View *view)
{
    // The view is also the QObject parent, so moving to another view moves the event filter with
    // it.
    if (View *old = this->view())
        old->removeEventFilter(this);
    setParent(view);
    if (view)
        view->installEventFilter(this);
}

void TapGestureRecognizer::activate()
{
    if (View *v = view())
        m_location = v->bounds().center();
    if (m_action)
        m_action(this);
}

QPointF TapGestureRecognizer::locationInView(const View *target) const
{
    View *v = view();
    return v ? v->convertPointToView(m_location, target) : m_location;
}

bool TapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    View *v = view();
    if (watched != v || !m_enabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // a quick second press is still a tap
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        // A child that is not a View counts as the view itself when the filter is asked.
        View *touched = qobject_cast<View *>(v->childAt(me->position().toPoint()));
        if (m_filter && !m_filter(this, touched ? touched : v))
            return false;
        m_tracking = true;
        m_pressPos = v->pointFromWidget(me->position());
        return true; // this view takes the touch, so its release comes back here
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_tracking || me->button() != Qt::LeftButton)
            return false;
        m_tracking = false;
        const QPointF at = v->pointFromWidget(me->position());
        const QPointF d = at - m_pressPos;
        // A press that moved too far, or ended outside the view, is swallowed without counting as
        // a tap.
        if (qAbs(d.x()) > kSlop || qAbs(d.y()) > kSlop || !v->rect().contains(me->position().toPoint()))
            return true;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // m_lastTapMs starts at 0, so the first tap always starts a new run.
        const bool inARow = now - m_lastTapMs <= kMultiTapMs;
        m_tapCount = inARow ? m_tapCount + 1 : 1;
        m_tapsInARow = inARow ? m_tapsInARow + 1 : 1;
        m_lastTapMs = now;
        // Example with two taps required: the first release stores a count of 1 and stops here; a
        // second release within 350 ms reaches 2 and runs the action.
        if (m_tapCount < m_tapsRequired)
            return true;
        // The count restarts, but m_tapsInARow keeps growing for as long as the run continues.
        m_tapCount = 0;
        m_location = at;
        if (m_action)
            m_action(this);
        return true;
    }
    default:
        return false;
    }
}
