/*
 * Publishes one DNS-SD service through the Avahi daemon over D-Bus and withdraws it when the
 * object is destroyed. publish checks that the daemon is on the bus, asks the server for a new
 * entry group, adds the service with its TXT records to that group and commits it. The destructor
 * frees the group whose path publish stored.
 */
#include "AvahiPublisher.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Avahi");
const QString kGroupInterface = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
}

AvahiPublisher::AvahiPublisher(QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection::systemBus())
{
}

AvahiPublisher::~AvahiPublisher()
{
    // Only a group created by a successful EntryGroupNew is freed; an object that never published,
    // or failed before that step, sends nothing.
    if (!m_groupPath.isEmpty())
        m_bus.call(QDBusMessage::createMethodCall(kService, m_groupPath, kGroupInterface, QStringLiteral("Free")));
}

bool AvahiPublisher::publish(const QString &name, const QString &type, quint16 port, const QMap<QString, QString> &txt,
                             QString *error)
{
    // error is written on every failure path without a null check, so callers must always pass a
    // valid pointer.
    if (!m_bus.isConnected() || !m_bus.interface() || !m_bus.interface()->isServiceRegistered(kService)) {
        *error = QStringLiteral("no Avahi daemon on the system bus");
        return false;
    }
    const QDBusReply<QDBusObjectPath> group = m_bus.call(QDBusMessage::createMethodCall(
        kService, QStringLiteral("/"), QStringLiteral("org.freedesktop.Avahi.Server"), QStringLiteral("EntryGroupNew")));
    if (!group.isValid()) {
        *error = group.error().message();
        return false;
    }
    // The path is kept even if AddService or Commit fails below, so the destructor still frees the
    // half-built group.
    m_groupPath = group.value().path();

    QDBusArgument records;
    // The TXT records go out as an array of byte arrays, one "key=value" UTF-8 entry per map item,
    // in the QMap's sorted key order.
    records.beginArray(qMetaTypeId<QByteArray>());
    for (auto it = txt.cbegin(); it != txt.cend(); ++it)
        records << (it.key() + QLatin1Char('=') + it.value()).toUtf8();
    records.endArray();

    QDBusMessage add = QDBusMessage::createMethodCall(kService, m_groupPath, kGroupInterface, QStringLiteral("AddService"));
    // The empty domain and host strings are passed through to the daemon as they are; the port is
    // wrapped as quint16 so it is marshalled as the 16-bit integer AddService takes.
    add << -1 << -1 << 0u << name << type << QString() << QString() << QVariant::fromValue<quint16>(port)
        << QVariant::fromValue(records);
    QDBusMessage reply = m_bus.call(add);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *error = reply.errorMessage();
        return false;
    }
    reply = m_bus.call(QDBusMessage::createMethodCall(kService, m_groupPath, kGroupInterface, QStringLiteral("Commit")));
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *error = reply.errorMessage();
        return false;
    }
    return true;
}
