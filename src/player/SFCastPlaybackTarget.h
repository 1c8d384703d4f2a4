#pragma once

#include "player/SFPlaybackTarget.h"

#include <functional>

class SFCastSessionController;

// The receiver of the root screen's cast session, asked for anew at every command since the
// session may change under the player.
class SFCastPlaybackTarget : public SFPlaybackTarget {
public:
    explicit SFCastPlaybackTarget(std::function<SFCastSessionController *()> session)
        : m_session(std::move(session))
    {
    }

    void play() override;
    void pause() override;
    bool stop() override;
    void seek(double seconds) override;

private:
    std::function<SFCastSessionController *()> m_session;
};
