#pragma once

#include <QString>

class RecipeTeaser;

// The receiver's player state, as its media status reports it.
enum class SFCastPlayerState : int { Unknown = 0, Idle = 1, Playing = 2, Paused = 3, Buffering = 4 };
// Why the receiver is idle.
enum class SFCastIdleReason : int { None = 0, Finished = 1, Cancelled = 2, Interrupted = 3, Error = 4 };

// What the player and the video screen ask of the root screen's cast session. A root screen
// without one (no casting in this build) is never connected, so every command goes to the
// local player.
class SFCastSessionController {
public:
    virtual ~SFCastSessionController() = default;

    virtual bool isCastConnected() const = 0;
    virtual void castVideo(const RecipeTeaser &teaser) = 0;
    virtual void playCasting() = 0;
    virtual void pauseCasting() = 0;
    virtual void stopCasting() = 0;
    virtual void setPlaybackPercent(float seconds) = 0; // the seek target, in seconds
    virtual void updateStatsFromDevice() = 0;
    virtual double streamPosition() const = 0;
    virtual double streamDuration() const = 0;
    virtual SFCastPlayerState playerState() const = 0;
    virtual QString getDeviceName() const = 0;
};
