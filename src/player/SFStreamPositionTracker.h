#pragma once

#include <QUrl>
#include <optional>

// The position in a live HLS stream, which the player does not know: a seek reloads the stream
// and resumes it at the start of the segment holding the target, so the position is that
// segment's start plus what has played since the reloaded stream could play through.
class SFStreamPositionTracker {
public:
    static constexpr int kDefaultTargetDuration = 10;

    int targetDuration() const { return m_targetDuration; }
    // The segment length; anything below one second means the default.
    void setTargetDuration(int seconds) { m_targetDuration = seconds > 0 ? seconds : kDefaultTargetDuration; }

    // The stream position at the player's time `playerTime`.
    double position(double playerTime) const { return m_offsetBySeek + (playerTime - m_lastStart); }
    // A seek to `seconds`: the stream is to be reloaded; answers the segment start it resumes at.
    double seekTo(double seconds);
    // The player holds content from `url`: what was tracked on another address is forgotten,
    // since a seek reloads the same address while another teaser starts at 0.
    void contentLoaded(const QUrl &url);
    // The reloaded stream knows its duration: the player time to set, once, for a seek waiting.
    std::optional<double> takePendingSeek();
    // The reloaded stream can play through: from the player's time now the position counts on.
    // False when no seek waited for it.
    bool startCounting(double playerTime);
    // A seek is under way: the position does not move with the player's time yet.
    bool isSeeking() const { return m_needSeek || m_needNewStart; }
    void reset();

    double offsetBySeek() const { return m_offsetBySeek; }
    double lastStart() const { return m_lastStart; }
    bool needSeek() const { return m_needSeek; }
    bool needNewStart() const { return m_needNewStart; }

private:
    int m_targetDuration = kDefaultTargetDuration;
    double m_offsetBySeek = 0;
    double m_lastStart = 0;
    bool m_needNewStart = false;
    bool m_needSeek = false;
    QUrl m_streamURL; // the address the offsets were taken on
};
