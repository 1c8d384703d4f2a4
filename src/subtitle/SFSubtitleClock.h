#pragma once

// The source of the play time the subtitle controller follows (the player).
class SFSubtitleClock {
public:
    virtual ~SFSubtitleClock() = default;
    virtual double currentPlayTime() const = 0; // seconds
};
