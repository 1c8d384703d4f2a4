#pragma once

#include <QObject>
#include <functional>

// Calls on the main run loop after a delay, owned by a target object: destroying the target, or
// cancelling its pending calls, drops them unrun.
namespace DelayedCall {
void perform(QObject *target, int delayMs, std::function<void()> call);
void cancelPreviousPerformRequests(QObject *target);
int pendingCount(QObject *target);
} // namespace DelayedCall
