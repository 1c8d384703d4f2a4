#pragma once

#include <QString>
#include <QStringList>

// Sends tracking pings: one GET per address, fire-and-forget (nobody waits for an answer and a
// failure is only logged). Pings go out one after the other, so the ad server hears the events
// in the order they happened; a ping that gets no answer holds the next ones for at most 10 s.
// The [ERRORCODE] and [CACHEBUSTING] macros are filled in Addresses
// other than http and https are dropped.
namespace TrackingPinger {
void ping(const QStringList &addresses, int errorCode = 0);
QString expandMacros(QString address, int errorCode);
// No ping waits or is under way.
bool isIdle();
} // namespace TrackingPinger
