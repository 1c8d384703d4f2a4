#pragma once

// Where the player screen's commands go: the movie player on this screen, or the receiver while
// a cast session is connected.
class SFPlaybackTarget {
public:
    virtual ~SFPlaybackTarget() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    // False when there was nothing to stop.
    virtual bool stop() = 0;
    virtual void seek(double seconds) = 0;
};
