/*
 * Runs a Cast V2 receiver over TLS: accept wraps each incoming TLS socket in a CastSocket and a
 * Peer, and handle routes every decoded envelope by namespace to the connection, heartbeat,
 * receiver or media handler. The handlers share the optional running Application with its
 * transport id, each peer's set of virtual connections, and the current ReceiverMediaSession.
 * Media commands are honoured only when the sender holds a virtual connection to the current
 * transport. LOAD resolves a duration, fixed or probed, before startMedia replaces the session,
 * and each state change ends in a status broadcast. The fault methods set one-shot flags or act on
 * the peers directly.
 */
#include "CastReceiver.h"

#include "MediaDurationProbe.h"
#include "ReceiverMediaSession.h"

#include "platform/cast/CastFrame.h"
#include "platform/cast/CastNamespace.h"
#include "platform/cast/CastSocket.h"

#include <QJsonArray>
#include <QSslServer>
#include <QSslSocket>
#include <QUuid>
#include <utility>
#include <QtEndian>

namespace {
QString str(const char *text) { return QString::fromLatin1(text); }
// Builds the "sourceId>destinationId" form stored in Peer::virtualConnections;
// broadcastMediaStatus and endApplication find a transport's connections by matching the suffix
// '>' plus the transport id.
QString key(const QString &source, const QString &destination) { return source + QLatin1Char('>') + destination; }
} // namespace

// The device id is a fresh random UUID in 32-digit hex form, so it differs on every run.
CastReceiver::CastReceiver(const QString &friendlyName, QObject *parent)
    : QObject(parent)
    , m_friendlyName(friendlyName)
    , m_deviceId(QUuid::createUuid().toString(QUuid::Id128))
{
}

CastReceiver::~CastReceiver()
{
    // Frees the Peer structs, which are owned only through raw pointers in m_peers; their sockets
    // are not deleted by this line.
    qDeleteAll(m_peers);
}

bool CastReceiver::listen(const QSslConfiguration &tls, const QHostAddress &address, quint16 port, QString *error)
{
    // error must not be null; on failure it holds the server's error string.
    m_server = new QSslServer(this);
    m_server->setSslConfiguration(tls);
    // The slot is connected before listening so no pending connection can arrive unhandled.
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, &CastReceiver::accept);
    if (!m_server->listen(address, port)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

quint16 CastReceiver::port() const
{
    // Returns 0 until listen has created a server.
    return m_server ? m_server->serverPort() : 0;
}

std::optional<QString> CastReceiver::runningApplicationId() const
{
    return m_application ? std::optional<QString>(m_application->appId) : std::nullopt;
}

void CastReceiver::accept()
{
    // Drains every pending connection in one call, since one signal can stand for several sockets;
    // a connection that is not a QSslSocket is skipped.
    while (m_server && m_server->hasPendingConnections()) {
        auto *ssl = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!ssl)
            continue;
        auto *peer = new Peer;
        peer->socket = new CastSocket(ssl, this);
        m_peers.append(peer);
        // A Peer is deleted on close, so both lambdas check membership in m_peers before touching
        // it.
        connect(peer->socket, &CastSocket::messageReceived, this, [this, peer](const CastEnvelope &message) {
            if (m_peers.contains(peer))
                handle(peer, message);
        });
        connect(peer->socket, &CastSocket::closed, this, [this, peer] {
            // removeAll returns how many entries it removed, so a repeated closed signal finds
            // nothing and cannot free the peer twice; the socket is deleted later because this
            // runs inside its own signal.
            if (m_peers.removeAll(peer)) {
                peer->socket->deleteLater();
                delete peer;
            }
        });
    }
}

CastReceiver::Peer *CastReceiver::peerOf(CastSocket *socket) const
{
    // Maps a socket back to its Peer for deferred work (held launches, load failures) and returns
    // null once no peer holds that socket.
    for (Peer *peer : m_peers) {
        if (peer->socket == socket)
            return peer;
    }
    return nullptr;
}

// ---- Sending -------------------------------------------------------------------------------

void CastReceiver::sendTo(Peer *peer, const char *nameSpace, const QString &source, const QString &destination,
                          const QJsonObject &payload)
{
    // The socket is a QPointer, so it is null once the socket is destroyed and nothing is sent.
    if (peer->socket)
        peer->socket->send({source, destination, str(nameSpace), payload});
}

void CastReceiver::reply(Peer *peer, const CastEnvelope &to, QJsonObject payload)
{
    // A requestId set by the caller is kept; otherwise the request's id is echoed.
    if (!payload.contains(QLatin1String("requestId")))
        payload.insert(QStringLiteral("requestId"), to.requestId());
    if (peer->socket)
        peer->socket->send({to.destinationId, to.sourceId, to.nameSpace, payload});
}

QJsonObject CastReceiver::receiverStatus() const
{
    QJsonArray applications;
    // With no application running, applications is an empty array; a running one advertises only
    // the media namespace, and volume is always reported as full and unmuted.
    if (m_application) {
        applications.append(QJsonObject{
            {QStringLiteral("appId"), m_application->appId},
            {QStringLiteral("displayName"), QStringLiteral("Receiver application ") + m_application->appId},
            {QStringLiteral("sessionId"), m_application->sessionId},
            {QStringLiteral("transportId"), m_application->transportId},
            {QStringLiteral("statusText"), QStringLiteral("Ready to cast")},
            {QStringLiteral("isIdleScreen"), false},
            {QStringLiteral("namespaces"), QJsonArray{QJsonObject{{QStringLiteral("name"), str(CastNamespace::Media)}}}}});
    }
    return {{QStringLiteral("applications"), applications},
            {QStringLiteral("volume"), QJsonObject{{QStringLiteral("level"), 1.0}, {QStringLiteral("muted"), false}}}};
}

void CastReceiver::broadcastReceiverStatus(qint64 requestId)
{
    const QJsonObject payload{{QStringLiteral("type"), QStringLiteral("RECEIVER_STATUS")},
                              {QStringLiteral("requestId"), requestId},
                              {QStringLiteral("status"), receiverStatus()}};
    // Receiver status goes to every peer, whether or not it holds a virtual connection.
    for (Peer *peer : std::as_const(m_peers))
        sendTo(peer, CastNamespace::Receiver, str(CastNamespace::ReceiverId), str(CastNamespace::Broadcast), payload);
}

QJsonObject CastReceiver::mediaStatusPayload(qint64 requestId) const
{
    QJsonArray status;
    // The status array is empty when there is no media session and holds one entry otherwise.
    if (m_media)
        status.append(m_media->statusJson());
    return {{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")},
            {QStringLiteral("requestId"), requestId},
            {QStringLiteral("status"), status}};
}

void CastReceiver::broadcastMediaStatus(qint64 requestId)
{
    if (!m_application)
        return;
    const QJsonObject payload = mediaStatusPayload(requestId);
    // The signal fires whenever an application runs, even if no peer has joined its transport.
    emit mediaStatusSent(payload);
    for (Peer *peer : std::as_const(m_peers)) {
        // A peer joins when any of its virtual connections ends in '>' plus the transport id, e.g.
        // "sender-0>web-1" for transport "web-1".
        const bool joined = std::any_of(peer->virtualConnections.cbegin(), peer->virtualConnections.cend(),
                                        [this](const QString &c) { return c.endsWith(QLatin1Char('>') + m_application->transportId); });
        if (joined)
            sendTo(peer, CastNamespace::Media, m_application->transportId, str(CastNamespace::Broadcast), payload);
    }
}

// ---- Receiving -----------------------------------------------------------------------------

void CastReceiver::handle(Peer *peer, const CastEnvelope &message)
{
    // Observers see every incoming message, including those dropped below; a slot may drop the
    // connections, so the peer is checked again afterwards.
    emit messageReceived(message);
    if (!m_peers.contains(peer))
        return;
    if (message.nameSpace == QLatin1String(CastNamespace::Connection))
        handleConnection(peer, message);
    else if (message.nameSpace == QLatin1String(CastNamespace::Heartbeat)) {
        // A muted heartbeat answers no PING at all; each PONG swaps the ids of the ping.
        if (message.type() == QLatin1String("PING") && !m_heartbeatMuted)
            sendTo(peer, CastNamespace::Heartbeat, message.destinationId, message.sourceId,
                   {{QStringLiteral("type"), QStringLiteral("PONG")}});
    } else if (message.nameSpace == QLatin1String(CastNamespace::Receiver)
               && message.destinationId == QLatin1String(CastNamespace::ReceiverId))
        handleReceiver(peer, message);
    else if (message.nameSpace == QLatin1String(CastNamespace::Media) && m_application
             && message.destinationId == m_application->transportId
             && peer->virtualConnections.contains(key(message.sourceId, message.destinationId)))
        handleMedia(peer, message);
}

void CastReceiver::handleConnection(Peer *peer, const CastEnvelope &message)
{
    const QString connection = key(message.sourceId, message.destinationId);
    if (message.type() == QLatin1String("CONNECT")) {
        // CONNECT is accepted only to the receiver id or the current transport and is answered
        // with CLOSE otherwise; a repeated CONNECT changes nothing, as the set holds each key
        // once.
        const bool known = message.destinationId == QLatin1String(CastNamespace::ReceiverId)
                           || (m_application && message.destinationId == m_application->transportId);
        if (known)
            peer->virtualConnections.insert(connection);
        else
            sendTo(peer, CastNamespace::Connection, message.destinationId, message.sourceId,
                   {{QStringLiteral("type"), QStringLiteral("CLOSE")}});
    } else if (message.type() == QLatin1String("CLOSE")) {
        // CLOSE of a connection that was never opened is a no-op.
        peer->virtualConnections.remove(connection);
    }
}

void CastReceiver::handleReceiver(Peer *peer, const CastEnvelope &message)
{
    const QString type = message.type();
    if (type == QLatin1String("GET_STATUS")) {
        reply(peer, message, {{QStringLiteral("type"), QStringLiteral("RECEIVER_STATUS")}, {QStringLiteral("status"), receiverStatus()}});
    } else if (type == QLatin1String("LAUNCH")) {
        if (m_launchesHeld) {
            // The socket, not the Peer, is stored, so a sender that disconnects while held is
            // skipped on release by peerOf.
            m_heldLaunches.append({peer->socket, message});
            return;
        }
        const QString appId = message.payload.value(QLatin1String("appId")).toString();
        if (appId.isEmpty()) {
            reply(peer, message, {{QStringLiteral("type"), QStringLiteral("LAUNCH_ERROR")}, {QStringLiteral("reason"), QStringLiteral("NOT_FOUND")}});
            return;
        }
        // Relaunching the running appId keeps its session and transport; a different appId ends
        // the current one, closing its virtual connections, and gets a new session UUID and
        // transport "web-N", with N counting 1, 2, ... per receiver.
        if (!m_application || m_application->appId != appId) {
            endApplication();
            m_application = Application{appId, QUuid::createUuid().toString(QUuid::WithoutBraces),
                                        QStringLiteral("web-%1").arg(++m_lastTransport)};
        }
        // Status is broadcast even when the same application was already running.
        broadcastReceiverStatus(message.requestId());
    } else if (type == QLatin1String("STOP")) {
        const QString sessionId = message.payload.value(QLatin1String("sessionId")).toString();
        // STOP without a sessionId stops whatever runs; a sessionId that does not match is
        // rejected.
        if (!m_application || (!sessionId.isEmpty() && sessionId != m_application->sessionId)) {
            reply(peer, message, {{QStringLiteral("type"), QStringLiteral("INVALID_REQUEST")}, {QStringLiteral("reason"), QStringLiteral("INVALID_SESSION_ID")}});
            return;
        }
        endApplication();
        broadcastReceiverStatus(message.requestId());
    } else {
        reply(peer, message, {{QStringLiteral("type"), QStringLiteral("INVALID_REQUEST")}, {QStringLiteral("reason"), QStringLiteral("INVALID_COMMAND")}});
    }
}

void CastReceiver::handleMedia(Peer *peer, const CastEnvelope &message)
{
    const QString type = message.type();
    const qint64 requestId = message.requestId();
    if (type == QLatin1String("LOAD")) {
        // handle reaches this method only while an application runs, so m_application is set here
        // and in load.
        load(peer, message);
        return;
    }
    if (type == QLatin1String("GET_STATUS")) {
        sendTo(peer, CastNamespace::Media, m_application->transportId, message.sourceId, mediaStatusPayload(requestId));
        return;
    }
    const bool known = type == QLatin1String("PLAY") || type == QLatin1String("PAUSE") || type == QLatin1String("STOP")
                       || type == QLatin1String("SEEK");
    // A missing mediaSessionId reads as 0, which never matches because session ids start at 1.
    if (!known || !m_media || message.payload.value(QLatin1String("mediaSessionId")).toInteger() != m_media->id()) {
        reply(peer, message, {{QStringLiteral("type"), QStringLiteral("INVALID_REQUEST")},
                              {QStringLiteral("reason"), known ? QStringLiteral("INVALID_MEDIA_SESSION_ID") : QStringLiteral("INVALID_COMMAND")}});
        return;
    }
    // take removes the fault, so each armed fault fires on just one command of its type.
    if (m_commandFaults.contains(type) && injectCommandFault(peer, message, m_commandFaults.take(type)))
        return;
    // The session reports each change itself; hold its signal so the status carries the requestId.
    const QSignalBlocker quiet(m_media.data());
    if (type == QLatin1String("PLAY"))
        m_media->play();
    else if (type == QLatin1String("PAUSE"))
        m_media->pause();
    else if (type == QLatin1String("STOP"))
        m_media->stop();
    else
        m_media->seek(message.payload.value(QLatin1String("currentTime")).toDouble());
    // The broadcast carries the command's requestId, as the session's own change signal was
    // blocked above.
    broadcastMediaStatus(requestId);
}

// True when the command is not carried out.
bool CastReceiver::injectCommandFault(Peer *peer, const CastEnvelope &message, CommandFault fault)
{
    qInfo("%s meets a fault (fault injection)", qPrintable(message.type()));
    // All three faults return true, so the command is not carried out; Drop aborts every peer, the
    // sender included, without an answer.
    switch (fault) {
    case CommandFault::Ignore:
        return true;
    case CommandFault::Fail:
        reply(peer, message, {{QStringLiteral("type"), QStringLiteral("INVALID_PLAYER_STATE")}});
        return true;
    case CommandFault::Drop:
        dropConnections();
        return true;
    }
    return false;
}

void CastReceiver::load(Peer *peer, const CastEnvelope &message)
{
    // Everything the reply needs is copied now, since the probe answers later, when the peer may
    // be gone or another application running.
    const qint64 requestId = message.requestId();
    const QJsonObject media = message.payload.value(QLatin1String("media")).toObject();
    const QString contentId = media.value(QLatin1String("contentId")).toString();
    // autoplay defaults to true and currentTime to 0 when the request omits them.
    const bool autoplay = message.payload.value(QLatin1String("autoplay")).toBool(true);
    const double startAt = message.payload.value(QLatin1String("currentTime")).toDouble();
    const QString transport = m_application->transportId;
    QPointer<CastSocket> socket = peer->socket;
    auto fail = [this, socket, transport, message](const QString &why) {
        Peer *peer = peerOf(socket);
        // A failure is reported only if the sender is still connected and the same transport is
        // still running.
        if (!peer || !m_application || m_application->transportId != transport)
            return;
        qInfo("load failed: %s", qPrintable(why));
        reply(peer, message, {{QStringLiteral("type"), QStringLiteral("LOAD_FAILED")}});
    };
    // Both load flags are one-shot; if both are set the LOAD is ignored and the fail flag waits
    // for the next LOAD.
    if (m_ignoreNextLoad) {
        m_ignoreNextLoad = false;
        qInfo("ignoring a load (fault injection)");
        return;
    }
    if (m_failNextLoad || contentId.isEmpty()) {
        m_failNextLoad = false;
        fail(contentId.isEmpty() ? QStringLiteral("no contentId") : QStringLiteral("injected fault"));
        return;
    }
    // A fixed duration skips probing, so the session starts before this call returns.
    if (m_fixedDuration > 0) {
        startMedia(media, m_fixedDuration, autoplay, startAt, requestId);
        return;
    }
    // The answer arrives later on this object; if the application changed meanwhile the result is
    // discarded.
    MediaDurationProbe::probe(QUrl(contentId), this, [=, this](double seconds, const QString &error) {
        if (!m_application || m_application->transportId != transport)
            return;
        if (seconds <= 0)
            fail(error);
        else
            startMedia(media, seconds, autoplay, startAt, requestId);
    });
}

void CastReceiver::startMedia(const QJsonObject &media, double duration, bool autoplay, double startAt, qint64 requestId)
{
    MediaInformation info = MediaInformation::fromJson(media);
    info.streamDuration = duration;
    // The old session is deleted before the new one is made, so its change signal stops reaching
    // this object; session ids count 1, 2, ... per receiver.
    delete m_media;
    m_media = new ReceiverMediaSession(++m_lastMediaSessionId, info, autoplay, startAt, this);
    // Changes the session reports by itself carry requestId 0.
    connect(m_media, &ReceiverMediaSession::changed, this, [this] { broadcastMediaStatus(0); });
    qInfo("playing %s (%.1f s)", qPrintable(info.contentId), duration);
    broadcastMediaStatus(requestId);
}

void CastReceiver::endApplication()
{
    if (!m_application)
        return;
    // Deleting the session nulls the m_media QPointer.
    delete m_media;
    const QString transport = m_application->transportId;
    for (Peer *peer : std::as_const(m_peers)) {
        // Iterates a copy of the set because matching connections are removed from it inside the
        // loop.
        const QSet<QString> connections = peer->virtualConnections;
        for (const QString &connection : connections) {
            if (!connection.endsWith(QLatin1Char('>') + transport))
                continue;
            peer->virtualConnections.remove(connection);
            // The sender's id is the part before the first '>', e.g. "sender-0>web-1" gets CLOSE
            // from "web-1" to "sender-0"; connections to the receiver id stay open.
            sendTo(peer, CastNamespace::Connection, transport, connection.section(QLatin1Char('>'), 0, 0),
                   {{QStringLiteral("type"), QStringLiteral("CLOSE")}});
        }
    }
    m_application.reset();
}

// ---- Faults --------------------------------------------------------------------------------

void CastReceiver::closeApplication()
{
    endApplication();
    // Status after closing carries requestId 0.
    broadcastReceiverStatus(0);
}

void CastReceiver::dropConnections()
{
    // Iterates a copy, so peers removed by a closed signal during the loop do not disturb it.
    const QList<Peer *> peers = m_peers;
    for (Peer *peer : peers) {
        if (peer->socket)
            peer->socket->abort(QStringLiteral("dropped by fault injection"));
    }
}

void CastReceiver::stopListening()
{
    // Only new connections are refused; connected peers stay.
    if (m_server)
        m_server->close();
}

void CastReceiver::holdLaunches(bool held)
{
    m_launchesHeld = held;
    if (held)
        return;
    // Launches stay held while the flag is set; on release the list is emptied before replaying,
    // in arrival order, and each is handled now because the flag is already clear.
    const auto waiting = std::exchange(m_heldLaunches, {});
    for (const auto &[socket, message] : waiting) {
        if (Peer *peer = peerOf(socket))
            handleReceiver(peer, message);
    }
}

void CastReceiver::reportFinished()
{
    // Does nothing without a media session.
    if (m_media)
        m_media->finish();
}

void CastReceiver::sendRawToAll(const QByteArray &bytes)
{
    for (Peer *peer : std::as_const(m_peers)) {
        // Raw bytes skip the framing, so each peer receives them exactly as given.
        if (peer->socket)
            peer->socket->sendRaw(bytes);
    }
}

bool CastReceiver::injectBadInput(const QString &name)
{
    // Bad frames are sent from the application's transport, or from the receiver id when none
    // runs.
    const QString transport = m_application ? m_application->transportId : str(CastNamespace::ReceiverId);
    auto frameTo = [](const QString &source, const char *nameSpace, const QJsonObject &payload) {
        return CastFrame::encode({source, str(CastNamespace::Broadcast), str(nameSpace), payload});
    };
    if (name == QLatin1String("garbage")) {
        sendRawToAll(QByteArray("\x00\x00\x00\x10not a protobuf!!", 20));
    } else if (name == QLatin1String("huge-frame")) {
        QByteArray header(4, Qt::Uninitialized);
        // The length prefix claims far more than the 64 bytes that follow it.
        qToBigEndian<quint32>(0x80000000u, header.data());
        sendRawToAll(header + QByteArray(64, 'x'));
    } else if (name == QLatin1String("truncated")) {
        const QByteArray frame = frameTo(transport, CastNamespace::Media, {{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")}});
        // Drops the last 6 bytes and rewrites the prefix to match the shorter body: a 100-byte
        // frame becomes 94 bytes with prefix 90, so it is well framed but its contents are cut.
        QByteArray cut = frame.left(frame.size() - 6);
        qToBigEndian<quint32>(quint32(cut.size() - 4), cut.data());
        sendRawToAll(cut);
    } else if (name == QLatin1String("non-object")) {
        // A well-framed message whose payload is a JSON array.
        CastEnvelope envelope{transport, str(CastNamespace::Broadcast), str(CastNamespace::Media), {}};
        QByteArray frame = CastFrame::encode(envelope);
        const QByteArray emptyObject("{}");
        // Replaces the first "{}" in the encoded frame with "[]", which has the same length, so
        // the frame's length prefix stays correct.
        frame.replace(frame.indexOf(emptyObject), emptyObject.size(), "[]");
        sendRawToAll(frame);
    } else if (name == QLatin1String("unknown")) {
        for (Peer *peer : std::as_const(m_peers)) {
            if (!peer->socket)
                continue;
            // The first message uses a namespace no handler knows, the second a media type no
            // handler knows.
            peer->socket->send({transport, str(CastNamespace::Broadcast), QStringLiteral("urn:x-cast:com.example.unknown"),
                                {{QStringLiteral("type"), QStringLiteral("WHATEVER")}}});
            peer->socket->send({transport, str(CastNamespace::Broadcast), str(CastNamespace::Media),
                                {{QStringLiteral("type"), QStringLiteral("NO_SUCH_TYPE")}, {QStringLiteral("requestId"), 0}}});
        }
    } else if (name == QLatin1String("foreign-status")) {
        // A session id 1000 above the last one issued matches no session a sender has seen.
        QJsonObject foreign{{QStringLiteral("mediaSessionId"), m_lastMediaSessionId + 1000},
                            {QStringLiteral("playerState"), QStringLiteral("IDLE")},
                            {QStringLiteral("idleReason"), QStringLiteral("FINISHED")},
                            {QStringLiteral("currentTime"), 0}};
        sendRawToAll(frameTo(transport, CastNamespace::Media,
                             {{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")}, {QStringLiteral("requestId"), 0},
                              {QStringLiteral("status"), QJsonArray{foreign}}}));
    } else {
        // An unknown name sends nothing.
        return false;
    }
    return true;
}
