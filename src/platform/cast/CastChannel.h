#pragma once

#include "platform/cast/CastEnvelope.h"
#include "platform/cast/DeviceManager.h"

#include <QObject>
#include <QPointer>

// A namespace spoken with the receiver application. Attached to a DeviceManager, it sends to
// the application's transport and receives what the application sends on its namespace.
class CastChannel : public QObject {
    Q_OBJECT
public:
    explicit CastChannel(const QString &nameSpace, QObject *parent = nullptr);

    QString nameSpace() const { return m_nameSpace; }
    DeviceManager *deviceManager() const { return m_manager; }

    virtual void didReceiveMessage(const CastEnvelope &message) = 0;
    // The stream dropped: requests written before it will not be answered.
    virtual void connectionDidDrop() {}

protected:
    // Adds a fresh requestId; answers it when the message was written to a live connection,
    // else 0.
    qint64 sendMessage(QJsonObject payload);

private:
    friend class DeviceManager;
    void setDeviceManager(DeviceManager *manager) { m_manager = manager; }

    QString m_nameSpace;
    QPointer<DeviceManager> m_manager;
};
