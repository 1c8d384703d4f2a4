#pragma once

#include <QString>

class RecipeTeaser;

// What the player and the video screen ask of the root screen's cast session. Without a
// connected session every command goes to the local player.
class SFCastSessionController {
public:
    enum PlayerState { Idle = 1, Playing = 2, Paused = 3, Buffering = 4 };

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
    virtual int playerState() const = 0;
    virtual QString getDeviceName() const = 0;
};
