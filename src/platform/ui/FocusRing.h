#pragma once

#include <QPointer>
#include <QWidget>

// The outline drawn around the widget that has the keyboard focus, above everything of its
// window. It follows the widget as it or anything around it moves, and takes no touches.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *window);

    void follow(QWidget *target); // null: hide
    QWidget *target() const { return m_target; }
    void place(); // after the target or one of its ancestors moved

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_target;
};
