#pragma once

#include <QObject>

#include <atomic>
#include <functional>

// Turns wake-ups from mpv's threads into one queued call on the owner's thread at a time: a
// wake-up while a call is still queued adds nothing. Queued calls die with the owner.
class QueuedWakeUp {
public:
    QueuedWakeUp(QObject *owner, std::function<void()> call);

    // Any thread; never blocks and never calls mpv.
    void wakeUp();

private:
    QObject *m_owner;
    std::function<void()> m_call;
    std::atomic_bool m_posted{false};
};
