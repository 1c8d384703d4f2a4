/*
 * Keeps a float value clamped to the minimum and maximum and maps x positions along a track to
 * values. It paints the filled track and a round thumb. Every tracking step goes through moveTo,
 * which sends ValueChanged at each change when continuous, or once at endTracking otherwise.
 */
#include "platform/ui/Slider.h"

#include <QAccessible>
#include <QPainter>

namespace {
constexpr qreal kThumb = 22;
constexpr qreal kTrack = 3;
} // namespace

Slider::Slider(const QRectF &frame, QWidget *parent) : Control(frame, parent) {}

void Slider::setValue(float value)
{
    const float old = m_value;
    // If the maximum is below the minimum, qMax makes the upper bound the minimum, so the value is
    // pinned there. The accessibility event is sent only on a real change.
    m_value = qBound(m_min, value, qMax(m_min, m_max));
    update();
    if (m_value != old && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, double(m_value));
        QAccessible::updateAccessibility(&event);
    }
}

void Slider::setMinimumValue(float value)
{
    m_min = value;
    // Re-clamps the current value against the new bound.
    setValue(m_value);
}

void Slider::setMaximumValue(float value)
{
    m_max = value;
    setValue(m_value);
}

void Slider::setMinimumTrackTintColor(const QColor &color)
{
    m_minTrack = color;
    update();
}

void Slider::setMaximumTrackTintColor(const QColor &color)
{
    m_maxTrack = color;
    update();
}

void Slider::setThumbTintColor(const QColor &color)
{
    m_thumb = color;
    update();
}

QRectF Slider::trackRect() const
{
    const QRectF b = bounds();
    // The track is inset by half a thumb at each end so the thumb stays inside the bounds. A width
    // of 200 gives a track from x = 11 with width 178.
    return QRectF(b.left() + kThumb / 2, b.center().y() - kTrack / 2,
                  qMax<qreal>(0, b.width() - kThumb), kTrack);
}

float Slider::valueAt(qreal x) const
{
    const QRectF t = trackRect();
    if (t.width() <= 0 || m_max <= m_min)
        return m_min;
    // Example: track left 11 and width 178, x = 100 gives f = 0.5, which is 0.5 for the range 0 to
    // 1. Points beyond the ends clamp to f = 0 or 1.
    const qreal f = qBound<qreal>(0, (x - t.left()) / t.width(), 1);
    return float(m_min + f * (m_max - m_min));
}

void Slider::moveTo(const QPointF &pos)
{
    const float v = valueAt(pos.x());
    if (v == m_value)
        return;
    setValue(v);
    if (m_continuous)
        sendActionsForControlEvents(ValueChanged);
    else
        m_changedWhileTracking = true;
}

void Slider::beginTracking(const QPointF &pos)
{
    // Cleared at each press, so a release without movement sends no ValueChanged when not
    // continuous.
    m_changedWhileTracking = false;
    moveTo(pos);
}

void Slider::continueTracking(const QPointF &pos)
{
    moveTo(pos);
}

void Slider::endTracking(const QPointF &pos)
{
    moveTo(pos);
    if (!m_continuous && m_changedWhileTracking)
        sendActionsForControlEvents(ValueChanged);
}

void Slider::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter p(this);
    usePoints(p);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF t = trackRect();
    // An empty or inverted range gives f = 0, which draws the thumb at the track's left end.
    const qreal f = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const qreal x = t.left() + f * t.width();
    p.setPen(Qt::NoPen);
    p.setBrush(m_maxTrack);
    p.drawRoundedRect(t, kTrack / 2, kTrack / 2);
    p.setBrush(m_minTrack);
    p.drawRoundedRect(QRectF(t.left(), t.top(), x - t.left(), t.height()), kTrack / 2, kTrack / 2);
    p.setBrush(m_thumb);
    p.setPen(QPen(QColor(0, 0, 0, 60), 0.5));
    p.drawEllipse(QPointF(x, t.center().y()), kThumb / 2, kThumb / 2);
}
