/*
 * Tracks a live stream's position across reloads: seekTo drops the target to its segment start and
 * raises both flags, takePendingSeek hands the player that time once, startCounting records where
 * counting resumes, and a new address resets everything.
 */
#include "player/SFStreamPositionTracker.h"

#include <cmath>

double SFStreamPositionTracker::seekTo(double seconds)
{
    const qint64 k = std::isfinite(seconds) ? qint64(seconds) : 0;
    // Target 10, seek to 47.8: k is 47, offset 40.
    m_offsetBySeek = double(k - (k % m_targetDuration));
    m_needNewStart = true;
    m_needSeek = true;
    return m_offsetBySeek;
}

void SFStreamPositionTracker::contentLoaded(const QUrl &url)
{
    if (url == m_streamURL)
        return;
    m_streamURL = url;
    reset();
}

std::optional<double> SFStreamPositionTracker::takePendingSeek()
{
    if (!m_needSeek)
        return std::nullopt;
    m_needSeek = false;
    return m_offsetBySeek + double(0.1f);
}

bool SFStreamPositionTracker::startCounting(double playerTime)
{
    if (!m_needNewStart)
        return false;
    m_lastStart = playerTime;
    m_needNewStart = false;
    return true;
}

void SFStreamPositionTracker::reset()
{
    m_offsetBySeek = 0;
    m_lastStart = 0;
    m_needSeek = false;
    m_needNewStart = false;
}
