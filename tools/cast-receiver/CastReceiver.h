#pragma once

#include "platform/cast/CastEnvelope.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <optional>

class CastSocket;
class QSslServer;
class ReceiverMediaSession;

// A Cast V2 receiver: TLS server, the connection, heartbeat, receiver and media namespaces, one
// running application at a time (any application id is launched), and a media session per
// LOAD. Media status goes to every sender connected to the application (destination "*") on
// each change, carrying the requestId of the request that caused it. Fault switches let tests
// make it misbehave.
class CastReceiver : public QObject {
    Q_OBJECT
public:
    explicit CastReceiver(const QString &friendlyName, QObject *parent = nullptr);
    ~CastReceiver() override;

    bool listen(const QSslConfiguration &tls, const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;
    QString deviceId() const { return m_deviceId; }
    QString friendlyName() const { return m_friendlyName; }

    // Without it every LOAD asks ffprobe for the media's real duration.
    void setMediaDuration(double seconds) { m_fixedDuration = seconds; }
    std::optional<QString> runningApplicationId() const;
    int connectionCount() const { return int(m_peers.size()); }

    // Fault injections.
    void closeApplication();
    void dropConnections();
    void stopListening();
    void setHeartbeatMuted(bool muted) { m_heartbeatMuted = muted; }
    void failNextLoad() { m_failNextLoad = true; }
    // The next LOAD is never answered, as by a receiver that hangs on it.
    void ignoreNextLoad() { m_ignoreNextLoad = true; }
    // What the next media command of one type (PLAY, PAUSE, SEEK, STOP) meets instead of its
    // answer: none at all, an INVALID_PLAYER_STATE error, or every connection cut on arrival.
    enum class CommandFault { Ignore, Fail, Drop };
    void faultNextCommand(const QString &type, CommandFault fault) { m_commandFaults.insert(type, fault); }
    // While held, LAUNCH requests wait (the application is slow to start); releasing answers them.
    void holdLaunches(bool held);
    void reportFinished();
    void sendRawToAll(const QByteArray &bytes);
    // The named bad-input faults of the console: garbage, huge-frame, truncated, non-object,
    // unknown, foreign-status. False for an unknown name.
    bool injectBadInput(const QString &name);

signals:
    void messageReceived(const CastEnvelope &message);
    void mediaStatusSent(const QJsonObject &status);

private:
    struct Peer {
        QPointer<CastSocket> socket;
        QSet<QString> virtualConnections; // "sourceId>destinationId"
    };
    struct Application {
        QString appId;
        QString sessionId;
        QString transportId;
    };

    void accept();
    void handle(Peer *peer, const CastEnvelope &message);
    void handleConnection(Peer *peer, const CastEnvelope &message);
    void handleReceiver(Peer *peer, const CastEnvelope &message);
    void handleMedia(Peer *peer, const CastEnvelope &message);
    void load(Peer *peer, const CastEnvelope &message);
    bool injectCommandFault(Peer *peer, const CastEnvelope &message, CommandFault fault);
    void startMedia(const QJsonObject &media, double duration, bool autoplay, double startAt, qint64 requestId);
    void sendTo(Peer *peer, const char *nameSpace, const QString &source, const QString &destination,
                const QJsonObject &payload);
    void reply(Peer *peer, const CastEnvelope &to, QJsonObject payload);
    void broadcastReceiverStatus(qint64 requestId);
    void broadcastMediaStatus(qint64 requestId);
    QJsonObject receiverStatus() const;
    QJsonObject mediaStatusPayload(qint64 requestId) const;
    void endApplication();
    Peer *peerOf(CastSocket *socket) const;

    QString m_friendlyName;
    QString m_deviceId;
    QSslServer *m_server = nullptr;
    QList<Peer *> m_peers;
    std::optional<Application> m_application;
    QPointer<ReceiverMediaSession> m_media;
    qint64 m_lastMediaSessionId = 0;
    int m_lastTransport = 0;
    double m_fixedDuration = 0;
    bool m_heartbeatMuted = false;
    bool m_failNextLoad = false;
    bool m_ignoreNextLoad = false;
    QHash<QString, CommandFault> m_commandFaults;
    bool m_launchesHeld = false;
    QList<QPair<QPointer<CastSocket>, CastEnvelope>> m_heldLaunches;
};
