/*
 * Forwards each playback command to whatever session the stored function returns at call time.
 * When it returns none, the commands do nothing and stop() returns false.
 */
#include "player/SFCastPlaybackTarget.h"

#include "app/SFCastSessionController.h"

void SFCastPlaybackTarget::play()
{
    if (SFCastSessionController *session = m_session())
        session->playCasting();
}

void SFCastPlaybackTarget::pause()
{
    if (SFCastSessionController *session = m_session())
        session->pauseCasting();
}

bool SFCastPlaybackTarget::stop()
{
    SFCastSessionController *session = m_session();
    if (!session)
        return false;
    session->stopCasting();
    return true;
}

void SFCastPlaybackTarget::seek(double seconds)
{
    if (SFCastSessionController *session = m_session())
        session->setPlaybackPercent(float(seconds));
}
