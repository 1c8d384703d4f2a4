#include "app/FirstRowPaintWatch.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <time.h>

FirstRowPaintWatch::FirstRowPaintWatch(QWidget *window, std::function<bool()> picturesShown, QObject *parent)
    : QObject(parent), m_window(window), m_picturesShown(std::move(picturesShown))
{
    if (m_window)
        m_window->installEventFilter(this);
}

// A top-level widget repaints everything that changed on its update request: pictures in place
// before that request are on screen once it has been handled.
bool FirstRowPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest && m_picturesShown()) {
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, this, &FirstRowPaintWatch::painted);
    }
    return false;
}

void FirstRowPaintWatch::painted()
{
    if (!qEnvironmentVariableIsEmpty("BRANTELL_MARK_FIRST_ROW")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("brantell: first row painted at monotonic %lld ns\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
    }
    emit firstRowPainted();
}
