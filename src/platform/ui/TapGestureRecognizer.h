#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class View;

// Recognises a tap (press and release close together, within the view) on its view or on any
// subview that lets the touch through. Attach it with View::addGestureRecognizer.
class TapGestureRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(TapGestureRecognizer *)>;
    // Asked at the press with the deepest view under the touch; false ignores that touch.
    using ShouldReceiveTouch = std::function<bool(TapGestureRecognizer *, View *touchedView)>;

    explicit TapGestureRecognizer(Action action = {});

    void setAction(Action action) { m_action = std::move(action); }
    void setShouldReceiveTouch(ShouldReceiveTouch filter) { m_filter = std::move(filter); }
    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = qMax(1, taps); }
    // Taps in a row so far, the last one included: 2 on the second click of a double click.
    int tapsInARow() const { return m_tapsInARow; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    View *view() const;
    // Acts as a tap in the middle of the view (a press from the keyboard).
    void activate();
    QPointF locationInView(const View *view) const; // of the last tap
    void attachTo(View *view); // used by View::addGestureRecognizer

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Action m_action;
    ShouldReceiveTouch m_filter;
    int m_tapsRequired = 1;
    int m_tapCount = 0;
    int m_tapsInARow = 0;
    qint64 m_lastTapMs = 0;
    bool m_enabled = true;
    bool m_tracking = false;
    QPointF m_pressPos;   // in the view
    QPointF m_location;   // in the view
};
