/*
 * Implements delayed calls as single-shot QTimers that are parented to the target and tagged by
 * object name. Cancelling and counting find the pending calls by that name among the target's
 * direct children.
 */
#include "platform/foundation/DelayedCall.h"

#include <QTimer>

namespace {
const char *const kMarker = "brantell-delayed-call";
}

namespace DelayedCall {

void perform(QObject *target, int delayMs, std::function<void()> call)
{
    if (!target || !call)
        return;
    auto *timer = new QTimer(target);
    timer->setObjectName(QLatin1String(kMarker));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, call = std::move(call)]() {
        timer->setObjectName(QString()); // no longer pending, even while it runs
        // deleteLater keeps the timer alive until control returns to the event loop, so the call
        // runs with its timer and captured function intact.
        timer->deleteLater();
        call();
    });
    // A negative delay is treated as 0, so the call runs once the event loop gets to it.
    timer->start(qMax(0, delayMs));
}

void cancelPreviousPerformRequests(QObject *target)
{
    if (!target)
        return;
    const auto timers = target->findChildren<QTimer *>(QLatin1String(kMarker),
                                                       Qt::FindDirectChildrenOnly);
    for (QTimer *t : timers) {
        t->stop();
        // Renamed as well as stopped, so pendingCount stops counting it before deleteLater takes
        // effect.
        t->setObjectName(QString());
        t->deleteLater();
    }
}

int pendingCount(QObject *target)
{
    return target ? int(target->findChildren<QTimer *>(QLatin1String(kMarker),
                                                        Qt::FindDirectChildrenOnly)
                            .size())
                  : 0;
}

} // namespace DelayedCall
