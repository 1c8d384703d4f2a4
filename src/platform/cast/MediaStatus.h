#pragma once

#include "platform/cast/MediaInformation.h"

#include <QElapsedTimer>
#include <optional>

// One entry of a MEDIA_STATUS, with the receiver's states mapped to small integers.
struct MediaStatus {
    enum PlayerState { Unknown = 0, Idle = 1, Playing = 2, Paused = 3, Buffering = 4 };
    enum IdleReason { None = 0, Finished = 1, Cancelled = 2, Interrupted = 3, Error = 4 };

    qint64 mediaSessionId = 0;
    int playerState = Unknown;
    int idleReason = None;
    double currentTime = 0;
    double playbackRate = 1;
    std::optional<MediaInformation> mediaInformation; // receivers send it only when it changed
    QElapsedTimer receivedAt;

    // Where the receiver should be now, counting the time since the status arrived.
    double approximateStreamPosition() const;

    static std::optional<MediaStatus> fromJson(const QJsonObject &entry);
    static int playerStateFromString(const QString &state);
    static int idleReasonFromString(const QString &reason);
    static QString playerStateName(int state);
    static QString idleReasonName(int reason);
};
