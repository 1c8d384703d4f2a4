/*
 * Implements the MPRIS Player interface by forwarding to MediaPlayerService and its current
 * MediaControls. Without controls, reads give neutral values (volume 0, capabilities false).
 * Before acting, each command checks the capability its matching property advertises, so a client
 * that ignores CanSeek or CanPlay gets no effect. Seek and SetPosition go through the service,
 * which bounds the target, checks the track path and refreshes afterwards.
 */
#include "platform/desktop/MediaPlayerPlayerAdaptor.h"

#include "platform/desktop/MediaPlayerService.h"

MediaPlayerPlayerAdaptor::MediaPlayerPlayerAdaptor(MediaPlayerService *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
    // The service's jump detection emits seeked, and relaying it here turns it into the
    // interface's Seeked signal on the bus.
    connect(service, &MediaPlayerService::seeked, this, &MediaPlayerPlayerAdaptor::Seeked);
}

QString MediaPlayerPlayerAdaptor::playbackStatus() const
{
    return m_service->playbackStatus();
}

QVariantMap MediaPlayerPlayerAdaptor::metadata() const
{
    return m_service->metadata();
}

double MediaPlayerPlayerAdaptor::volume() const
{
    return m_service->controls() ? m_service->controls()->volume() : 0.0;
}

void MediaPlayerPlayerAdaptor::setVolume(double level)
{
    // Clients may send values outside 0…1, so the level is bounded first; without controls the
    // request is dropped.
    if (m_service->controls())
        m_service->controls()->setVolume(qBound(0.0, level, 1.0));
}

qlonglong MediaPlayerPlayerAdaptor::position() const
{
    return m_service->position();
}

bool MediaPlayerPlayerAdaptor::canGoNext() const
{
    return m_service->controls() && m_service->controls()->canGoNext();
}

bool MediaPlayerPlayerAdaptor::canGoPrevious() const
{
    return m_service->controls() && m_service->controls()->canGoPrevious();
}

bool MediaPlayerPlayerAdaptor::hasTrack() const
{
    return m_service->hasTrack();
}

bool MediaPlayerPlayerAdaptor::canSeek() const
{
    // hasTrack() already implies controls are set, so this dereference is guarded. A length of 0
    // means unknown, and a seek needs a known end to be bounded against.
    return hasTrack() && m_service->controls()->track().lengthUs > 0;
}

void MediaPlayerPlayerAdaptor::Next()
{
    if (canGoNext())
        m_service->controls()->next();
}

void MediaPlayerPlayerAdaptor::Previous()
{
    if (canGoPrevious())
        m_service->controls()->previous();
}

void MediaPlayerPlayerAdaptor::Pause()
{
    if (hasTrack())
        m_service->controls()->pause();
}

void MediaPlayerPlayerAdaptor::PlayPause()
{
    if (!hasTrack())
        return;
    // Any status other than Playing, Stopped included, resumes playback.
    if (m_service->controls()->status() == MediaControls::Status::Playing)
        m_service->controls()->pause();
    else
        m_service->controls()->play();
}

void MediaPlayerPlayerAdaptor::Stop()
{
    if (m_service->controls())
        m_service->controls()->stop();
}

void MediaPlayerPlayerAdaptor::Play()
{
    if (hasTrack())
        m_service->controls()->play();
}

void MediaPlayerPlayerAdaptor::Seek(qlonglong offset)
{
    if (canSeek())
        m_service->seekBy(offset);
}

void MediaPlayerPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    if (canSeek())
        m_service->setPosition(trackId, position);
}

void MediaPlayerPlayerAdaptor::OpenUri(const QString &)
{
}
