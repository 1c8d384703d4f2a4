/*
 * Tracks whether a window counts as present and emits presenceChanged only when that value flips.
 * Show, hide and state-change events on the window, and the session lock's lockedChanged, all
 * trigger a recheck.
 */
#include "platform/ui/WindowPresence.h"

#include "platform/ui/SessionLock.h"

#include <QEvent>

WindowPresence::WindowPresence(QWidget *window, QObject *parent)
    : QObject(parent), m_window(window), m_lock(new SessionLock(this)), m_present(false)
{
    connect(m_lock, &SessionLock::lockedChanged, this, &WindowPresence::reconsider);
    if (!window)
        return;
    // The starting value is taken before any event arrives, so the first recheck compares against
    // the real state and does not fire a spurious change.
    m_present = windowIsPresent();
    window->installEventFilter(this);
}

bool WindowPresence::windowIsPresent() const
{
    return m_window && m_window->isVisible() && !m_window->isMinimized() && !m_lock->isLocked();
}

void WindowPresence::reconsider()
{
    // A repeated event that leaves presence unchanged emits nothing.
    if (const bool present = windowIsPresent(); present != m_present) {
        m_present = present;
        emit presenceChanged(present);
    }
}

bool WindowPresence::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        reconsider();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
