#pragma once

#include "platform/cast/ApplicationMetadata.h"
#include "platform/cast/CastDevice.h"
#include "platform/cast/CastEnvelope.h"
#include "platform/cast/CastError.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class CastChannel;
class CastSocket;
class DeviceManager;

// What a DeviceManager tells its delegate. Every call arrives on the main thread.
class DeviceManagerDelegate {
public:
    virtual ~DeviceManagerDelegate() = default;
    virtual void deviceManagerDidConnect(DeviceManager *) {}
    virtual void deviceManagerDidFailToConnect(DeviceManager *, const CastError &) {}
    // The connection is gone for good (reconnecting did not bring it back).
    virtual void deviceManagerDidDisconnect(DeviceManager *, const CastError &) {}
    virtual void deviceManagerDidConnectToCastApplication(DeviceManager *, const ApplicationMetadata &,
                                                          const QString & /*sessionId*/, bool /*launchedApplication*/) {}
    virtual void deviceManagerDidFailToConnectToApplication(DeviceManager *, const CastError &) {}
    virtual void deviceManagerDidDisconnectFromApplication(DeviceManager *, const CastError &) {}
    virtual void deviceManagerDidReceiveApplicationMetadata(DeviceManager *, const ApplicationMetadata &) {}
};

// The connection to one receiver: the TLS stream, the virtual connections to the receiver and
// to the running application, heartbeats, launching and stopping the receiver application,
// and reconnecting a few times with growing delays after the stream drops.
class DeviceManager : public QObject {
    Q_OBJECT
public:
    DeviceManager(const CastDevice &device, const QString &clientPackageName, QObject *parent = nullptr);
    ~DeviceManager() override;

    void setDelegate(DeviceManagerDelegate *delegate) { m_delegate = delegate; }
    const CastDevice &device() const { return m_device; }

    void connectToDevice();
    void disconnectFromDevice();
    bool isConnected() const { return m_connected; }
    // From a dropped stream until the receiver's status has rejoined the application (or shown
    // it gone).
    bool isReconnecting() const { return m_reconnecting; }

    bool launchApplication(const QString &applicationId);
    bool stopApplication(const QString &sessionId);
    // True when the request was written to a live connection.
    bool requestDeviceStatus();
    std::optional<ApplicationMetadata> applicationMetadata() const { return m_application; }

    void attachChannel(CastChannel *channel);
    void detachChannel(CastChannel *channel);

    // For channels.
    qint64 nextRequestId() { return ++m_lastRequestId; }
    bool sendToApplication(const QString &nameSpace, const QJsonObject &payload);

    // A receiver silent for three intervals is lost.
    void setHeartbeatInterval(int milliseconds);
    void setReconnectPolicy(int attempts, int firstDelayMilliseconds);
    // How long a LAUNCH or a LOAD may wait for its answer before it is reported failed.
    void setRequestTimeout(int milliseconds);
    int requestTimeout() const { return m_requestTimeout; }

private:
    void openSocket();
    void socketOpened();
    void socketClosed(const QString &reason);
    void scheduleReconnect();
    void closeSocket();
    void heartbeatTick();
    bool send(const char *nameSpace, const QString &destination, const QJsonObject &payload);
    void dispatch(const CastEnvelope &message);
    void handleReceiverMessage(const CastEnvelope &message);
    void finishReconnect();
    void handleReceiverStatus(const QJsonObject &status);
    void joinApplication(const ApplicationMetadata &application);
    void leaveApplication(const CastError &why);
    void failLaunch(const CastError &why);
    void dropPendingRequests();
    DeviceManagerDelegate *delegate() const;

    CastDevice m_device;
    QString m_clientPackageName;
    QString m_senderId;
    DeviceManagerDelegate *m_delegate = nullptr;
    QPointer<CastSocket> m_socket;
    QList<QPointer<CastChannel>> m_channels;
    QTimer m_heartbeat;
    QTimer m_connectTimeout;
    QTimer m_launchTimeout;
    int m_requestTimeout = 15000;
    QElapsedTimer m_sinceHeard;
    int m_heartbeatInterval = 5000;
    int m_reconnectAttempts = 3;
    int m_reconnectDelay = 1000;
    int m_attempt = 0;
    bool m_connected = false;
    bool m_reconnecting = false;
    qint64 m_lastRequestId = 0;
    qint64 m_launchRequestId = 0;
    QString m_wantedApplicationId;
    bool m_launchedApplication = false;
    std::optional<ApplicationMetadata> m_application;
    bool m_transportConnected = false;
};
