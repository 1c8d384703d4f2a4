#include "platform/ui/WindowPresence.h"

#include <QEvent>

WindowPresence::WindowPresence(QWidget *window, QObject *parent)
    : QObject(parent), m_window(window), m_present(false)
{
    if (!window)
        return;
    m_present = windowIsPresent();
    window->installEventFilter(this);
}

bool WindowPresence::windowIsPresent() const
{
    return m_window && m_window->isVisible() && !m_window->isMinimized();
}

bool WindowPresence::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (const bool present = windowIsPresent(); present != m_present) {
            m_present = present;
            emit presenceChanged(present);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
