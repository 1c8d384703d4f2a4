/*
 * Publishes the current MediaControls on the session bus as an MPRIS 2 player and keeps the bus
 * informed. Non-null controls make setControls register the object path and a bus name, start a
 * one-second poll and refresh; null controls undo all of this. Each refresh takes a snapshot of
 * the player properties and sends PropertiesChanged for the keys whose values differ from the
 * previous snapshot. It then compares the position with where steady playback would have put it,
 * and emits seeked on a jump. The adaptors call the public helpers here for their reads and
 * commands.
 */
#include "platform/desktop/MediaPlayerService.h"

#include "platform/desktop/MediaPlayerPlayerAdaptor.h"
#include "platform/desktop/MediaPlayerRootAdaptor.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {
const auto kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const auto kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Interval of the poll that notices changes made through the controls rather than through the bus.
constexpr int kPollMs = 1000;
// A position further than this from where playing on would have taken it was a seek.
constexpr qint64 kJumpUs = 1500000;

// Object paths allow [A-Za-z0-9_] only; anything else is written as _XX.
QString pathElement(const QString &id)
{
    QString element;
    // Works on the UTF-8 bytes, so a non-ASCII character becomes several escapes. For example,
    // "a-1" gives "a_2d1". '_' itself is escaped too (as _5f), so two different ids never give the
    // same element.
    for (const char c : id.toUtf8()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            element += QLatin1Char(c);
        else
            element += QStringLiteral("_%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    }
    return element;
}
} // namespace

MediaPlayerService::MediaPlayerService(Identity identity, QObject *parent)
    : QObject(parent), m_identity(std::move(identity))
{
    // Both adaptors are children of this object and get exported with it by
    // registerObject(ExportAdaptors) in enterBus, so they must exist before that registration.
    new MediaPlayerRootAdaptor(this);
    new MediaPlayerPlayerAdaptor(this);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &MediaPlayerService::refresh);
}

MediaPlayerService::~MediaPlayerService()
{
    leaveBus();
}

void MediaPlayerService::setControls(MediaControls *controls)
{
    // Setting the same controls again changes nothing and keeps the position history.
    if (controls == m_controls)
        return;
    m_controls = controls;
    // Positions from other controls cannot be compared with the old ones, so the first refresh
    // after a switch cannot report a jump.
    m_lastPosition.reset();
    if (!controls) {
        leaveBus();
        return;
    }
    // Only the first non-null controls enter the bus; switching between controls keeps the held
    // name. If entering fails, the controls are still kept but refresh announces nothing, and a
    // later setControls with other controls tries again.
    if (m_busName.isEmpty() && !enterBus())
        return;
    refresh();
}

bool MediaPlayerService::enterBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcFoundation) << "media controls: no session bus";
        return false;
    }
    // The object is registered before the name is requested, so the first call addressed to the
    // name finds the interfaces.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcFoundation) << "media controls: cannot register" << kObjectPath;
        return false;
    }
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.") + m_identity.name;
    // The plain name is tried first and, if another process holds it, the pid-suffixed one; pid
    // 4242 gives "<name>.instance4242".
    for (const QString &candidate :
         {name, name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        if (bus.registerService(candidate)) {
            m_busName = candidate;
            // Cleared so the first refresh on this name compares against nothing and announces the
            // properties anew.
            m_announced.clear();
            m_poll.start();
            return true;
        }
    }
    qCWarning(lcFoundation) << "media controls: cannot take the name" << name;
    // Without a name the registered object cannot be reached by its well-known name, so it is
    // taken off again.
    bus.unregisterObject(kObjectPath);
    return false;
}

void MediaPlayerService::leaveBus()
{
    m_poll.stop();
    // Without a name nothing is registered, because enterBus unregisters the object whenever it
    // takes no name.
    if (m_busName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_busName);
    bus.unregisterObject(kObjectPath);
    m_busName.clear();
    m_announced.clear();
}

bool MediaPlayerService::hasTrack() const
{
    return m_controls && !m_controls->track().id.isEmpty();
}

QString MediaPlayerService::playbackStatus() const
{
    switch (m_controls ? m_controls->status() : MediaControls::Status::Stopped) {
    case MediaControls::Status::Playing:
        return QStringLiteral("Playing");
    case MediaControls::Status::Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QDBusObjectPath MediaPlayerService::trackPath() const
{
    if (!hasTrack())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // The desktop entry id becomes the path prefix. For example, "org.example.App" with track id
    // "x1" gives /org/example/App/track/x1.
    QString prefix = m_identity.desktopEntry;
    prefix.replace(QLatin1Char('.'), QLatin1Char('/'));
    return QDBusObjectPath(QLatin1Char('/') + prefix + QStringLiteral("/track/")
                           + pathElement(m_controls->track().id));
}

QVariantMap MediaPlayerService::metadata() const
{
    if (!hasTrack())
        return {};
    const MediaControls::Track track = m_controls->track();
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath())},
                    {QStringLiteral("xesam:title"), track.title}};
    if (!track.artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{track.artist});
    if (track.artUrl.isValid())
        map.insert(QStringLiteral("mpris:artUrl"), track.artUrl.toString());
    // A length of 0 means unknown, so the key is left out.
    if (track.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthUs));
    return map;
}

qint64 MediaPlayerService::position() const
{
    // A negative position from the controls is reported as 0.
    return m_controls ? qMax<qint64>(0, m_controls->positionUs()) : 0;
}

void MediaPlayerService::seekBy(qint64 offsetUs)
{
    // The offset may be negative. At 5 s, an offset of -10 s (5000000 + -10000000 µs) gives a
    // target of 0.
    const qint64 target = qMax<qint64>(0, position() + offsetUs);
    // Past the end is where the next item begins.
    if (target > m_controls->track().lengthUs) {
        // On the last item, a seek past the end does nothing.
        if (m_controls->canGoNext())
            m_controls->next();
    } else {
        m_controls->seekTo(target);
    }
    // Refreshed at once so the bus sees the new state before the next poll; noticeJump reports a
    // move larger than kJumpUs as Seeked.
    refresh();
}

void MediaPlayerService::setPosition(const QDBusObjectPath &trackId, qint64 positionUs)
{
    // A request meant for an item that has gone, or outside this one, is ignored.
    if (trackId != trackPath() || positionUs < 0 || positionUs > m_controls->track().lengthUs)
        return;
    m_controls->seekTo(positionUs);
    refresh();
}

void MediaPlayerService::refresh()
{
    // Off the bus there is no one to tell, and without controls there is nothing to read.
    if (!m_controls || m_busName.isEmpty())
        return;
    announceChanges(playerProperties());
    noticeJump();
}

QVariantMap MediaPlayerService::playerProperties() const
{
    const bool track = hasTrack();
    // Position is not in the snapshot: it changes continuously while playing, so only jumps are
    // signalled, through Seeked.
    return {{QStringLiteral("PlaybackStatus"), playbackStatus()},
            {QStringLiteral("Metadata"), metadata()},
            {QStringLiteral("CanGoNext"), m_controls->canGoNext()},
            {QStringLiteral("CanGoPrevious"), m_controls->canGoPrevious()},
            {QStringLiteral("CanPlay"), track},
            {QStringLiteral("CanPause"), track},
            {QStringLiteral("CanSeek"), track && m_controls->track().lengthUs > 0},
            {QStringLiteral("Volume"), m_controls->volume()}};
}

void MediaPlayerService::announceChanges(const QVariantMap &now)
{
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // value() gives an invalid QVariant for a key not yet announced, so after a clear every
        // key counts as changed.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // The whole snapshot is kept, changed or not, as the base for the next comparison.
    m_announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments are the interface name, the changed values, and the
    // invalidated names (none here).
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void MediaPlayerService::noticeJump()
{
    const qint64 now = position();
    const QString track = hasTrack() ? m_controls->track().id : QString();
    // The first reading and a change of track are never reported as a seek.
    if (m_lastPosition && track == m_lastTrack) {
        // Elapsed time is added only while playing. For example, if the last reading was 10 s
        // while playing and 2 s have passed, 12 s is expected; a reading of 30 s differs by 18 s,
        // more than 1.5 s, so it is a jump.
        const qint64 expected = *m_lastPosition + (m_lastPlaying ? m_sinceLastPosition.nsecsElapsed() / 1000 : 0);
        if (qAbs(now - expected) > kJumpUs)
            emit seeked(now);
    }
    m_lastPosition = now;
    m_lastTrack = track;
    m_lastPlaying = m_controls->status() == MediaControls::Status::Playing;
    m_sinceLastPosition.start();
}
