#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QObject>

// Publishes one DNS-SD service through the Avahi daemon on the system bus (DBUS_SYSTEM_BUS_ADDRESS
// picks a private one). Without a daemon it does nothing and says so.
class AvahiPublisher : public QObject {
    Q_OBJECT
public:
    explicit AvahiPublisher(QObject *parent = nullptr);
    ~AvahiPublisher() override;

    bool publish(const QString &name, const QString &type, quint16 port, const QMap<QString, QString> &txt,
                 QString *error);

private:
    QDBusConnection m_bus;
    QString m_groupPath;
};
