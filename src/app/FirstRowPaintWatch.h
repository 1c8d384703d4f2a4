#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Tells once a paint of `window` has shown every picture of the first row: the moment work
// that the first screen does not need may start. For start-up measurements, with
// BRANTELL_MARK_FIRST_ROW set, it also prints the CLOCK_MONOTONIC time of that paint:
//   brantell: first row painted at monotonic NANOSECONDS ns
class FirstRowPaintWatch : public QObject {
    Q_OBJECT
public:
    FirstRowPaintWatch(QWidget *window, std::function<bool()> picturesShown, QObject *parent = nullptr);

signals:
    void firstRowPainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void painted();

    QPointer<QWidget> m_window;
    std::function<bool()> m_picturesShown;
};
