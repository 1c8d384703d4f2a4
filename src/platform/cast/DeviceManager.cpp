/*
 * Runs one sender session with a receiver over a CastSocket. On open it sends CONNECT to
 * receiver-0 and starts PINGs, and three heartbeat intervals of silence abort the socket. When an
 * established connection drops, it reconnects with doubling delays, and a reconnect ends only when
 * a RECEIVER_STATUS arrives. The wanted application is joined from receiver status: its session
 * and transport are stored and a CONNECT is sent to the transport. After that, attached
 * CastChannels exchange messages on their namespaces through sendToApplication() and dispatch().
 * Outcomes go to the delegate when one is set.
 */
#include "platform/cast/DeviceManager.h"

#include "platform/cast/CastChannel.h"
#include "platform/cast/CastNamespace.h"
#include "platform/cast/CastSocket.h"
#include "platform/foundation/Log.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace {
// This timeout covers the first connection and each reconnect attempt; socketOpened() restarts it
// while waiting for status.
constexpr int kConnectTimeoutMs = 10000;
// With a 5000 ms heartbeat interval, 15 s without any incoming message aborts the socket.
constexpr int kSilentIntervalsBeforeLost = 3;

QString str(const char *text) { return QString::fromLatin1(text); }
} // namespace

DeviceManager::DeviceManager(const CastDevice &device, const QString &clientPackageName, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_clientPackageName(clientPackageName)
    , m_senderId(QStringLiteral("sender-%1").arg(QRandomGenerator::global()->bounded(1000000, 9999999)))
{
    m_heartbeat.setInterval(m_heartbeatInterval);
    QObject::connect(&m_heartbeat, &QTimer::timeout, this, &DeviceManager::heartbeatTick);
    m_connectTimeout.setSingleShot(true);
    m_connectTimeout.setInterval(kConnectTimeoutMs);
    QObject::connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        // The timeout goes through abort(), so it produces closed() and socketClosed() treats it
        // as a failed connect or a failed attempt.
        if (m_socket)
            m_socket->abort(QStringLiteral("connection timed out"));
    });
    m_launchTimeout.setSingleShot(true);
    m_launchTimeout.setInterval(m_requestTimeout);
    QObject::connect(&m_launchTimeout, &QTimer::timeout, this, [this] {
        failLaunch({CastError::Timeout, QStringLiteral("the application did not start in time")});
    });
}

DeviceManager::~DeviceManager()
{
    // The delegate is cleared first, so nothing done during destruction calls it.
    m_delegate = nullptr;
    closeSocket();
}

DeviceManagerDelegate *DeviceManager::delegate() const { return m_delegate; }

void DeviceManager::setHeartbeatInterval(int milliseconds)
{
    // This also moves the silence limit, which heartbeatTick() derives from the interval.
    m_heartbeatInterval = milliseconds;
    m_heartbeat.setInterval(milliseconds);
}

void DeviceManager::setReconnectPolicy(int attempts, int firstDelayMilliseconds)
{
    // With 3 attempts from 1000 ms, the waits are 1000, 2000 and 4000 ms; one more loss after that
    // reports a disconnect.
    m_reconnectAttempts = attempts;
    m_reconnectDelay = firstDelayMilliseconds;
}

void DeviceManager::setRequestTimeout(int milliseconds)
{
    m_requestTimeout = milliseconds;
    // Only the launch wait uses this value.
    m_launchTimeout.setInterval(milliseconds);
}

// ---- Connection ----------------------------------------------------------------------------

void DeviceManager::connectToDevice()
{
    // A call while a socket exists, whether connecting or open, does nothing.
    if (m_socket)
        return;
    qCInfo(lcCast) << "connecting to" << m_device.friendlyName << m_device.host << m_device.port;
    openSocket();
}

void DeviceManager::openSocket()
{
    m_socket = CastSocket::connectTo(m_device.host, m_device.port, this);
    QObject::connect(m_socket, &CastSocket::opened, this, &DeviceManager::socketOpened);
    QObject::connect(m_socket, &CastSocket::closed, this, &DeviceManager::socketClosed);
    QObject::connect(m_socket, &CastSocket::messageReceived, this, &DeviceManager::dispatch);
    m_connectTimeout.start();
}

void DeviceManager::socketOpened()
{
    m_connectTimeout.stop();
    m_sinceHeard.start();
    m_heartbeat.start();
    send(CastNamespace::Connection, str(CastNamespace::ReceiverId),
         {{QStringLiteral("type"), QStringLiteral("CONNECT")},
          {QStringLiteral("origin"), QJsonObject()},
          {QStringLiteral("userAgent"), m_clientPackageName}});
    if (m_reconnecting) {
        // Still reconnecting until the receiver's status rejoins the application: until then
        // whatever is sent to it goes nowhere. A receiver that never answers costs an attempt.
        m_connectTimeout.start();
        requestDeviceStatus();
        return;
    }
    // Only the first successful open reports didConnect; a reconnect reports nothing here.
    m_connected = true;
    if (DeviceManagerDelegate *d = delegate())
        d->deviceManagerDidConnect(this);
}

void DeviceManager::closeSocket()
{
    m_heartbeat.stop();
    m_connectTimeout.stop();
    // The application transport goes with the stream and must be CONNECTed again after a
    // reconnect.
    m_transportConnected = false;
    if (m_socket) {
        CastSocket *socket = m_socket;
        m_socket = nullptr;
        // Detaching the signals keeps close() and later socket events from calling back into
        // socketClosed().
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

void DeviceManager::socketClosed(const QString &reason)
{
    // Nothing is done when the socket is already gone.
    if (!m_socket)
        return;
    qCInfo(lcCast) << "connection to" << m_device.friendlyName << "lost:" << reason;
    closeSocket();
    // A connection that was never established, because the first open failed or timed out, is
    // reported as a failure and not retried.
    if (!m_connected) {
        if (DeviceManagerDelegate *d = delegate())
            d->deviceManagerDidFailToConnect(this, {CastError::NetworkError, reason});
        return;
    }
    // Only the first drop in a series resets the attempt counter and fails pending requests; later
    // failed attempts just schedule the next one.
    if (!m_reconnecting) {
        m_reconnecting = true;
        m_attempt = 0;
        dropPendingRequests();
    }
    scheduleReconnect();
}

void DeviceManager::scheduleReconnect()
{
    if (m_attempt >= m_reconnectAttempts) {
        m_connected = false;
        m_reconnecting = false;
        // Giving up forgets the application; channels were already told about the drop when it
        // first happened.
        m_application.reset();
        if (DeviceManagerDelegate *d = delegate())
            d->deviceManagerDidDisconnect(this, {CastError::DeviceDisconnected, QStringLiteral("receiver unreachable")});
        return;
    }
    // The delay doubles with each attempt: the first delay shifted left by the number of attempts
    // already made.
    const int delay = m_reconnectDelay << m_attempt;
    ++m_attempt;
    QTimer::singleShot(delay, this, [this] {
        // disconnectFromDevice() does not cancel this timer, so this check turns a late firing
        // into nothing.
        if (m_reconnecting && !m_socket)
            openSocket();
    });
}

// Answers to requests written on a lost stream never come: whoever waits for one is told now.
void DeviceManager::dropPendingRequests()
{
    // A delegate or channel callback may destroy this manager, so each channel call first checks
    // that the manager still lives.
    QPointer<DeviceManager> alive(this);
    if (m_launchTimeout.isActive())
        failLaunch({CastError::NetworkError, QStringLiteral("the connection dropped while launching")});
    // The list is copied because a channel may detach itself during its callback.
    const QList<QPointer<CastChannel>> channels = m_channels;
    for (const QPointer<CastChannel> &channel : channels) {
        if (alive && channel)
            channel->connectionDidDrop();
    }
}

void DeviceManager::disconnectFromDevice()
{
    // The application transport is closed before the receiver. Both sends are best effort and do
    // nothing once the socket is gone.
    if (m_transportConnected && m_application)
        send(CastNamespace::Connection, m_application->transportId, {{QStringLiteral("type"), QStringLiteral("CLOSE")}});
    send(CastNamespace::Connection, str(CastNamespace::ReceiverId), {{QStringLiteral("type"), QStringLiteral("CLOSE")}});
    closeSocket();
    m_launchTimeout.stop();
    m_connected = false;
    m_reconnecting = false;
    m_application.reset();
    m_wantedApplicationId.clear();
}

void DeviceManager::heartbeatTick()
{
    // m_sinceHeard is restarted by any incoming message, not only by a PONG.
    if (m_sinceHeard.elapsed() >= qint64(kSilentIntervalsBeforeLost) * m_heartbeatInterval) {
        if (m_socket)
            m_socket->abort(QStringLiteral("no heartbeat"));
        return;
    }
    send(CastNamespace::Heartbeat, str(CastNamespace::ReceiverId), {{QStringLiteral("type"), QStringLiteral("PING")}});
}

// ---- Sending -------------------------------------------------------------------------------

bool DeviceManager::send(const char *nameSpace, const QString &destination, const QJsonObject &payload)
{
    if (!m_socket)
        return false;
    // Every message carries this manager's sender id as its source.
    return m_socket->send({m_senderId, destination, str(nameSpace), payload});
}

bool DeviceManager::sendToApplication(const QString &nameSpace, const QJsonObject &payload)
{
    // This needs the transport CONNECT to have been written; otherwise it returns false, which
    // CastChannel turns into request id 0.
    if (!m_socket || !m_transportConnected || !m_application)
        return false;
    return m_socket->send({m_senderId, m_application->transportId, nameSpace, payload});
}

bool DeviceManager::launchApplication(const QString &applicationId)
{
    m_wantedApplicationId = applicationId;
    // The session is marked as launched here rather than joined, and the delegate receives that
    // flag.
    m_launchedApplication = true;
    // The id is kept to match a LAUNCH_ERROR to this request.
    m_launchRequestId = nextRequestId();
    // The timeout runs whatever send() returns, and it reports failure if no matching status or
    // error arrives.
    m_launchTimeout.start();
    return send(CastNamespace::Receiver, str(CastNamespace::ReceiverId),
                {{QStringLiteral("type"), QStringLiteral("LAUNCH")},
                 {QStringLiteral("requestId"), m_launchRequestId},
                 {QStringLiteral("appId"), applicationId}});
}

bool DeviceManager::stopApplication(const QString &sessionId)
{
    // The application is forgotten locally only when the session matches, and then no
    // didDisconnectFromApplication follows for it. STOP is sent either way.
    if (m_application && m_application->sessionId == sessionId) {
        m_application.reset();
        m_wantedApplicationId.clear();
        m_transportConnected = false;
    }
    return send(CastNamespace::Receiver, str(CastNamespace::ReceiverId),
                {{QStringLiteral("type"), QStringLiteral("STOP")},
                 {QStringLiteral("requestId"), nextRequestId()},
                 {QStringLiteral("sessionId"), sessionId}});
}

bool DeviceManager::requestDeviceStatus()
{
    return send(CastNamespace::Receiver, str(CastNamespace::ReceiverId),
                {{QStringLiteral("type"), QStringLiteral("GET_STATUS")},
                 {QStringLiteral("requestId"), nextRequestId()}});
}

void DeviceManager::attachChannel(CastChannel *channel)
{
    if (!channel || m_channels.contains(channel))
        return;
    m_channels.append(channel);
    channel->setDeviceManager(this);
}

void DeviceManager::detachChannel(CastChannel *channel)
{
    if (m_channels.removeAll(channel) > 0)
        channel->setDeviceManager(nullptr);
}

// ---- Receiving -----------------------------------------------------------------------------

void DeviceManager::dispatch(const CastEnvelope &message)
{
    // Any message, even one for another sender, counts as a sign that the receiver is alive.
    m_sinceHeard.restart();
    // Messages for other senders are dropped; broadcasts to "*" pass.
    if (message.destinationId != m_senderId && message.destinationId != QLatin1String(CastNamespace::Broadcast))
        return;
    const QString type = message.type();
    if (message.nameSpace == QLatin1String(CastNamespace::Heartbeat)) {
        if (type == QLatin1String("PING"))
            send(CastNamespace::Heartbeat, message.sourceId, {{QStringLiteral("type"), QStringLiteral("PONG")}});
        return;
    }
    if (message.nameSpace == QLatin1String(CastNamespace::Connection)) {
        if (type != QLatin1String("CLOSE"))
            return;
        // A CLOSE from the application transport ends only the application session. A CLOSE from
        // receiver-0 is handled like a lost socket, so an established connection starts
        // reconnecting.
        if (m_application && message.sourceId == m_application->transportId)
            leaveApplication({CastError::ApplicationNotRunning, QStringLiteral("the application closed the connection")});
        else if (message.sourceId == QLatin1String(CastNamespace::ReceiverId))
            socketClosed(QStringLiteral("the receiver closed the connection"));
        return;
    }
    if (message.nameSpace == QLatin1String(CastNamespace::Receiver)) {
        if (message.sourceId == QLatin1String(CastNamespace::ReceiverId))
            handleReceiverMessage(message);
        return;
    }
    // Application namespaces are accepted only from the joined application's transport.
    if (!m_application || message.sourceId != m_application->transportId)
        return;
    // The list is copied because a channel may detach itself while handling a message.
    const QList<QPointer<CastChannel>> channels = m_channels;
    for (const QPointer<CastChannel> &channel : channels) {
        if (channel && channel->nameSpace() == message.nameSpace)
            channel->didReceiveMessage(message);
    }
}

void DeviceManager::handleReceiverMessage(const CastEnvelope &message)
{
    const QString type = message.type();
    if (type == QLatin1String("RECEIVER_STATUS")) {
        // Any receiver status ends a reconnect, even a status that was not requested.
        finishReconnect();
        handleReceiverStatus(message.payload.value(QLatin1String("status")).toObject());
    } else if (type == QLatin1String("LAUNCH_ERROR") && message.requestId() == m_launchRequestId
               && !m_wantedApplicationId.isEmpty()) {
        // A LAUNCH_ERROR counts only for the current launch id and only while a launch is wanted;
        // older errors are ignored.
        failLaunch({CastError::ApplicationNotFound, message.payload.value(QLatin1String("reason")).toString()});
    }
}

void DeviceManager::failLaunch(const CastError &why)
{
    m_launchTimeout.stop();
    m_wantedApplicationId.clear();
    if (DeviceManagerDelegate *d = delegate())
        d->deviceManagerDidFailToConnectToApplication(this, why);
}

void DeviceManager::finishReconnect()
{
    if (!m_reconnecting)
        return;
    m_connectTimeout.stop();
    m_reconnecting = false;
    m_attempt = 0;
    qCInfo(lcCast) << "reconnected to" << m_device.friendlyName;
}

void DeviceManager::handleReceiverStatus(const QJsonObject &status)
{
    // Without a wanted application, the status is not examined any further.
    if (m_wantedApplicationId.isEmpty())
        return;
    std::optional<ApplicationMetadata> found;
    for (const QJsonValue &value : status.value(QLatin1String("applications")).toArray()) {
        const QJsonObject app = value.toObject();
        if (app.value(QLatin1String("appId")).toString() != m_wantedApplicationId)
            continue;
        ApplicationMetadata meta{m_wantedApplicationId,
                                 app.value(QLatin1String("displayName")).toString(),
                                 app.value(QLatin1String("sessionId")).toString(),
                                 app.value(QLatin1String("transportId")).toString(),
                                 app.value(QLatin1String("statusText")).toString()};
        // Entries lacking a session or a transport are not usable; among several usable entries,
        // the last one wins.
        if (!meta.sessionId.isEmpty() && !meta.transportId.isEmpty())
            found = meta;
    }
    if (m_application) {
        // A missing application or a different session id both mean the joined session is gone.
        if (!found || found->sessionId != m_application->sessionId) {
            leaveApplication({CastError::ApplicationNotRunning, QStringLiteral("the application is no longer running")});
            return;
        }
        m_application = found;
        // After a reconnect the transport flag is false, so the same session is joined again here.
        if (!m_transportConnected)
            joinApplication(*found);
        if (DeviceManagerDelegate *d = delegate())
            d->deviceManagerDidReceiveApplicationMetadata(this, *found);
        return;
    }
    // With no application yet, the launch keeps waiting for a later status or for its timeout.
    if (!found)
        return;
    m_launchTimeout.stop();
    joinApplication(*found);
    if (DeviceManagerDelegate *d = delegate()) {
        // The first delegate call may disconnect or destroy this manager, so
        // didConnectToCastApplication follows only if the manager lives and is still joined.
        QPointer<DeviceManager> alive(this);
        d->deviceManagerDidReceiveApplicationMetadata(this, *found);
        if (alive && m_application)
            d->deviceManagerDidConnectToCastApplication(this, *found, found->sessionId, m_launchedApplication);
    }
}

void DeviceManager::joinApplication(const ApplicationMetadata &application)
{
    m_application = application;
    // The transport counts as connected only when the CONNECT was actually written.
    m_transportConnected = send(CastNamespace::Connection, application.transportId,
                                {{QStringLiteral("type"), QStringLiteral("CONNECT")},
                                 {QStringLiteral("origin"), QJsonObject()},
                                 {QStringLiteral("userAgent"), m_clientPackageName}});
}

void DeviceManager::leaveApplication(const CastError &why)
{
    m_application.reset();
    m_wantedApplicationId.clear();
    m_transportConnected = false;
    if (DeviceManagerDelegate *d = delegate())
        d->deviceManagerDidDisconnectFromApplication(this, why);
}
