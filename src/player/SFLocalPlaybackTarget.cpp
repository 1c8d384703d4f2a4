/*
 * Drives the player screen's movie player, fetching it again for every command. Without a player
 * each command does nothing, and stop() returns false to say nothing was stopped.
 */
#include "player/SFLocalPlaybackTarget.h"

#include "player/SFPlayerViewController.h"

void SFLocalPlaybackTarget::play()
{
    if (MPSubMoviePlayerController *player = m_screen.player())
        player->play();
}

void SFLocalPlaybackTarget::pause()
{
    if (MPSubMoviePlayerController *player = m_screen.player())
        player->pause();
}

bool SFLocalPlaybackTarget::stop()
{
    MPSubMoviePlayerController *player = m_screen.player();
    if (!player)
        return false;
    // The screen's observers are removed before the player is stopped.
    m_screen.removeObservers();
    player->stop();
    return true;
}

void SFLocalPlaybackTarget::seek(double seconds)
{
    MPSubMoviePlayerController *player = m_screen.player();
    if (!player)
        return;
    // Example: seek(90) on a file sets the playback time to 90, while on a stream the value 90 is
    // handed to the screen instead.
    if (player->movieSourceType() == MoviePlayer::SourceType::Streaming)
        m_screen.seekToStreamPosition(seconds);
    else
        player->setCurrentPlaybackTime(seconds);
}
