#include "app/FirstRowPaintMark.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <time.h>

FirstRowPaintMark::FirstRowPaintMark(QWidget *window, std::function<bool()> picturesShown, QObject *parent)
    : QObject(parent), m_window(window), m_picturesShown(std::move(picturesShown))
{
    if (m_window)
        m_window->installEventFilter(this);
}

bool FirstRowPaintMark::armed()
{
    return !qEnvironmentVariableIsEmpty("BRANTELL_MARK_FIRST_ROW");
}

// A top-level widget repaints everything that changed on its update request: pictures in place
// before that request are on screen once it has been handled.
bool FirstRowPaintMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest && m_picturesShown()) {
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, this, &FirstRowPaintMark::print);
    }
    return false;
}

void FirstRowPaintMark::print()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("brantell: first row painted at monotonic %lld ns\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}
