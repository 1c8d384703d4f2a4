#pragma once

#include "platform/cast/CastDevice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QList>
#include <QObject>

// Browses a DNS-SD service type through the Avahi daemon on a D-Bus bus (the system bus unless
// told otherwise) and resolves each service into a CastDevice.
class AvahiBrowser : public QObject {
    Q_OBJECT
public:
    explicit AvahiBrowser(QObject *parent = nullptr);
    ~AvahiBrowser() override;

    // Empty: the system bus.
    void setBusAddress(const QString &address) { m_busAddress = address; }
    // False (with one log line) when the bus cannot be reached. Whether a daemon answers there
    // comes later, without waiting: devices found, or the same log line.
    bool start(const QString &serviceType);
    void stop();

signals:
    void deviceFound(const CastDevice &device);
    void deviceLost(const QString &deviceId);

private slots:
    void browserSignal(const QDBusMessage &message);

private:
    void subscribe(bool on);
    void browserCreated(const QDBusPendingReply<QDBusObjectPath> &path, const QString &serviceType);
    void itemNew(const QDBusMessage &message);
    void itemRemove(const QDBusMessage &message);
    void resolved(const QDBusMessage &reply, const QString &key);
    static QString keyOf(const QList<QVariant> &args);

    QString m_busAddress;
    QString m_connectionName;
    QDBusConnection m_bus{QString()};
    QString m_browserPath;
    QDBusPendingCallWatcher *m_creating = nullptr; // ServiceBrowserNew, until it is answered
    QList<QDBusMessage> m_early; // browser signals that came before the browser's path
    QHash<QString, QString> m_deviceIdByService; // interface/protocol/name -> device id
};
