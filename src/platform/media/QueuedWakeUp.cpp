/*
 * Coalesces wake-ups. The flag is cleared just before the call runs, so a wake-up during the call
 * queues another one.
 */
#include "platform/media/QueuedWakeUp.h"

QueuedWakeUp::QueuedWakeUp(QObject *owner, std::function<void()> call)
    : m_owner(owner)
    , m_call(std::move(call))
{
}

void QueuedWakeUp::wakeUp()
{
    if (m_posted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_owner,
        [this] {
            m_posted = false;
            m_call();
        },
        Qt::QueuedConnection);
}
