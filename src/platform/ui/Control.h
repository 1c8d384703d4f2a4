#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

// A view that turns touches into events for its targets: touch down, touch up inside or
// outside, value changed. A disabled control takes touches but sends nothing.
class Control : public View {
    Q_OBJECT
public:
    enum Event {
        TouchDown = 1,
        TouchUpInside = 2,
        TouchUpOutside = 4,
        ValueChanged = 8,
        EditingDidBegin = 16,
        EditingDidEnd = 32,
    };
    Q_DECLARE_FLAGS(Events, Event)
    enum StateFlag { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    Q_DECLARE_FLAGS(State, StateFlag)
    using Action = std::function<void(Control *sender)>;

    explicit Control(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void addTarget(Events events, Action action);
    void removeAllTargets();
    void sendActionsForControlEvents(Events events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    State state() const;
    bool isTracking() const { return m_tracking; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Hooks for controls that follow the touch (sliders); positions in the control.
    virtual void beginTracking(const QPointF &) {}
    virtual void continueTracking(const QPointF &) {}
    virtual void endTracking(const QPointF &) {}

private:
    bool touchInside(const QPointF &pos) const;
    struct Target {
        Events events;
        Action action;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Control::Events)
Q_DECLARE_OPERATORS_FOR_FLAGS(Control::State)
