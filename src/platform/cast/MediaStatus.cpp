/*
 * Turns MEDIA_STATUS entries into MediaStatus values, mapping player states and idle reasons to
 * their index in fixed name tables, and estimates the playback position from the last report.
 */
#include "platform/cast/MediaStatus.h"

namespace {
const char *const kStates[] = {"UNKNOWN", "IDLE", "PLAYING", "PAUSED", "BUFFERING"};
const char *const kReasons[] = {"", "FINISHED", "CANCELLED", "INTERRUPTED", "ERROR"};

template <size_t N>
int indexOf(const char *const (&names)[N], const QString &name)
{
    // Index 0 is the fallback and is never matched, so "PAUSED" gives 3 and an unknown or empty
    // name gives 0.
    for (size_t i = 1; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return int(i);
    }
    return 0;
}
} // namespace

int MediaStatus::playerStateFromString(const QString &state) { return indexOf(kStates, state); }
int MediaStatus::idleReasonFromString(const QString &reason) { return indexOf(kReasons, reason); }

QString MediaStatus::playerStateName(int state)
{
    // Numbers outside the table give the name at index 0.
    return QLatin1String(state > 0 && state <= Buffering ? kStates[state] : kStates[0]);
}

QString MediaStatus::idleReasonName(int reason)
{
    return QLatin1String(reason > 0 && reason <= Error ? kReasons[reason] : kReasons[0]);
}

double MediaStatus::approximateStreamPosition() const
{
    double position = currentTime;
    // Time since the status arrived is added only while playing: currentTime 10, rate 1 and 2500
    // ms give 12.5, which is cut to 12 when the duration is 12.
    if (playerState == Playing && receivedAt.isValid())
        position += playbackRate * double(receivedAt.elapsed()) / 1000.0;
    const double duration = mediaInformation ? mediaInformation->streamDuration : 0;
    if (duration > 0)
        position = qMin(position, duration);
    return qMax(0.0, position);
}

std::optional<MediaStatus> MediaStatus::fromJson(const QJsonObject &entry)
{
    const QJsonValue id = entry.value(QLatin1String("mediaSessionId"));
    // An entry without a numeric mediaSessionId cannot be matched to a session, so it is dropped.
    if (!id.isDouble())
        return std::nullopt;
    MediaStatus status;
    status.mediaSessionId = id.toInteger();
    status.playerState = playerStateFromString(entry.value(QLatin1String("playerState")).toString());
    status.idleReason = idleReasonFromString(entry.value(QLatin1String("idleReason")).toString());
    status.currentTime = qMax(0.0, entry.value(QLatin1String("currentTime")).toDouble());
    status.playbackRate = entry.value(QLatin1String("playbackRate")).toDouble(1);
    if (entry.value(QLatin1String("media")).isObject())
        status.mediaInformation = MediaInformation::fromJson(entry.value(QLatin1String("media")).toObject());
    // Started at parse time, so the estimate counts from when the status arrived.
    status.receivedAt.start();
    return status;
}
