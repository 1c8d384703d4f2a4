#include "player/SFPlaytime.h"

#include <QDateTime>

#include <cmath>

QString SFPlaytime::stringForPlaytime(double seconds)
{
    // Anything a date cannot hold reads as the epoch rather than garbage.
    const double ms = std::floor(seconds * 1000.0);
    const qint64 epochMs = std::isfinite(ms) && std::fabs(ms) < 1e17 ? qint64(ms) : 0;
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC);
    return instant.toString(seconds >= 3600 ? QStringLiteral("HH:mm:ss") : QStringLiteral("mm:ss"));
}
