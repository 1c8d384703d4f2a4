#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// For start-up measurements: prints one line to standard output once a paint of `window` shows
// every picture of the first row, with the CLOCK_MONOTONIC time of that paint:
//   brantell: first row painted at monotonic NANOSECONDS ns
// Made only when BRANTELL_MARK_FIRST_ROW is set (see armed()).
class FirstRowPaintMark : public QObject {
    Q_OBJECT
public:
    FirstRowPaintMark(QWidget *window, std::function<bool()> picturesShown, QObject *parent = nullptr);

    static bool armed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void print();

    QPointer<QWidget> m_window;
    std::function<bool()> m_picturesShown;
};
