#pragma once

#include "platform/desktop/MediaControls.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class QDBusObjectPath;

// The desktop's media-player interface (MPRIS 2) on the session bus: media keys, the panel's
// media controls and tools such as playerctl reach the player through it. It is on the bus only
// while it has controls, as org.mpris.MediaPlayer2.<name>, or <name>.instance<pid> when another
// process holds that name. refresh() tells the bus what changed since the last look.
class MediaPlayerService : public QObject {
    Q_OBJECT
public:
    struct Identity {
        QString name;         // bus name suffix, e.g. "brantell"
        QString identity;     // shown to people, e.g. "Brantell"
        QString desktopEntry; // desktop file id without ".desktop"
    };

    explicit MediaPlayerService(Identity identity, QObject *parent = nullptr);
    ~MediaPlayerService() override;

    // Null takes the service off the bus.
    void setControls(MediaControls *controls);
    MediaControls *controls() const { return m_controls; }
    // The name held on the bus; empty while off it.
    QString busName() const { return m_busName; }
    const Identity &identity() const { return m_identity; }

    // Re-reads the controls; announces changed properties, and a jump of the position as Seeked.
    void refresh();

    // For the adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qint64 position() const;
    bool hasTrack() const;
    void seekBy(qint64 offsetUs);
    void setPosition(const QDBusObjectPath &trackId, qint64 positionUs);
    QDBusObjectPath trackPath() const;

signals:
    void raiseRequested();
    void quitRequested();
    void seeked(qint64 positionUs);

private:
    bool enterBus();
    void leaveBus();
    QVariantMap playerProperties() const;
    void announceChanges(const QVariantMap &now);
    void noticeJump();

    Identity m_identity;
    MediaControls *m_controls = nullptr;
    QString m_busName;
    QVariantMap m_announced;
    QTimer m_poll; // a seek made elsewhere is seen as a jump of the position
    std::optional<qint64> m_lastPosition;
    QString m_lastTrack;
    bool m_lastPlaying = false;
    QElapsedTimer m_sinceLastPosition;
};
