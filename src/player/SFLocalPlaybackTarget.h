#pragma once

#include "player/SFPlaybackTarget.h"

class SFPlayerViewController;

// The movie player of the player screen. A live stream is sought by reloading it, through the
// screen's stream position.
class SFLocalPlaybackTarget : public SFPlaybackTarget {
public:
    explicit SFLocalPlaybackTarget(SFPlayerViewController &screen) : m_screen(screen) {}

    void play() override;
    void pause() override;
    bool stop() override;
    void seek(double seconds) override;

private:
    SFPlayerViewController &m_screen;
};
