/*
 * Simulates playback without a decoder: m_base holds the position in seconds when the clock last
 * stopped, m_clock measures time since it was restarted, and the one-shot m_end calls finish()
 * when the remaining duration runs out. freeze() and arm() bracket each change of position or
 * state while playing, and each public change emits changed() so a new status can be sent.
 */
#include "ReceiverMediaSession.h"

ReceiverMediaSession::ReceiverMediaSession(qint64 id, const MediaInformation &media, bool autoplay, double startAt,
                                           QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_media(media)
    , m_base(qBound(0.0, startAt, media.streamDuration))
{
    m_end.setSingleShot(true);
    connect(&m_end, &QTimer::timeout, this, &ReceiverMediaSession::finish);
    if (autoplay) {
        m_state = MediaStatus::Playing;
        arm();
    }
}

double ReceiverMediaSession::position() const
{
    // While paused or idle the position stays frozen at m_base.
    if (m_state != MediaStatus::Playing)
        return m_base;
    // Example: base 20 s and 5500 ms elapsed give 25.5 s; the cap keeps a late timer from
    // reporting past the end.
    return qMin(m_media.streamDuration, m_base + double(m_clock.elapsed()) / 1000.0);
}

void ReceiverMediaSession::freeze()
{
    // Must run before the state changes, since position() only adds elapsed time while Playing;
    // pause, stop and seek call this first for that reason.
    m_base = position();
    m_end.stop();
}

void ReceiverMediaSession::arm()
{
    m_clock.start();
    // Schedules the end for the remaining time: duration 60 s and base 20 s give a 40000 ms timer.
    m_end.start(int(qMax(0.0, m_media.streamDuration - m_base) * 1000));
}

void ReceiverMediaSession::play()
{
    if (m_state == MediaStatus::Idle)
        m_base = 0; // playing again after the end or a stop starts over
    m_state = MediaStatus::Playing;
    m_idleReason = MediaStatus::None;
    arm();
    emit changed();
}

void ReceiverMediaSession::pause()
{
    if (m_state == MediaStatus::Idle)
        return;
    freeze();
    m_state = MediaStatus::Paused;
    emit changed();
}

void ReceiverMediaSession::stop()
{
    freeze();
    m_state = MediaStatus::Idle;
    m_idleReason = MediaStatus::Cancelled;
    emit changed();
}

void ReceiverMediaSession::seek(double seconds)
{
    // The state is read before freeze so a paused session stays paused after the seek and only a
    // playing one restarts its clock.
    const bool playing = m_state == MediaStatus::Playing;
    freeze();
    m_base = qBound(0.0, seconds, m_media.streamDuration);
    if (playing)
        arm();
    emit changed();
}

void ReceiverMediaSession::finish()
{
    m_end.stop();
    m_base = m_media.streamDuration;
    m_state = MediaStatus::Idle;
    m_idleReason = MediaStatus::Finished;
    emit changed();
}

QJsonObject ReceiverMediaSession::statusJson() const
{
    QJsonObject status{{QStringLiteral("mediaSessionId"), m_id},
                       {QStringLiteral("playbackRate"), 1},
                       {QStringLiteral("playerState"), MediaStatus::playerStateName(m_state)},
                       {QStringLiteral("currentTime"), position()},
                       {QStringLiteral("supportedMediaCommands"), 15},
                       {QStringLiteral("volume"), QJsonObject{{QStringLiteral("level"), 1.0}, {QStringLiteral("muted"), false}}},
                       {QStringLiteral("media"), m_media.toJson()}};
    // idleReason is sent only while Idle with a reason set; play() resets it to None.
    if (m_state == MediaStatus::Idle && m_idleReason != MediaStatus::None)
        status.insert(QStringLiteral("idleReason"), MediaStatus::idleReasonName(m_idleReason));
    return status;
}
