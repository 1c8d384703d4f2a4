#pragma once

#include "platform/ui/Control.h"

// A horizontal slider. A press anywhere on the track moves the thumb there; dragging follows
// the touch. Sends touch down at the press, value changed for every move (continuous) or at
// the release, and touch up inside or outside at the release.
class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    float value() const { return m_value; }
    void setValue(float value);
    float minimumValue() const { return m_min; }
    void setMinimumValue(float value);
    float maximumValue() const { return m_max; }
    void setMaximumValue(float value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    void setMinimumTrackTintColor(const QColor &color);
    void setMaximumTrackTintColor(const QColor &color);
    void setThumbTintColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void beginTracking(const QPointF &pos) override;
    void continueTracking(const QPointF &pos) override;
    void endTracking(const QPointF &pos) override;

private:
    float valueAt(qreal x) const;
    QRectF trackRect() const;
    void moveTo(const QPointF &pos);

    float m_value = 0;
    float m_min = 0;
    float m_max = 1;
    bool m_continuous = true;
    bool m_changedWhileTracking = false;
    QColor m_minTrack = QColor(201, 179, 21);
    QColor m_maxTrack = QColor(255, 255, 255, 90);
    QColor m_thumb = Qt::white;
};
