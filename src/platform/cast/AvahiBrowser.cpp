/*
 * Discovers receivers through the Avahi daemon over D-Bus. start() picks a bus, subscribes to
 * ItemNew and ItemRemove from every browser path, and asks the server asynchronously for a
 * ServiceBrowser. Signals that arrive before the browser's path is known wait in m_early and are
 * replayed once browserCreated() has that path. Each ItemNew starts an asynchronous
 * ResolveService, whose answer becomes a CastDevice and a deviceFound signal. The service key is
 * remembered so that a later ItemRemove maps back to a device id. stop() frees the browser, drops
 * the subscription and forgets the state.
 */
#include "platform/cast/AvahiBrowser.h"

#include "platform/foundation/Log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Avahi");
const QString kServerInterface = QStringLiteral("org.freedesktop.Avahi.Server");
const QString kBrowserInterface = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
// Avahi's values: -1 means any interface or protocol, and 0 asks for IPv4 when resolving.
constexpr int kIfaceUnspec = -1;
constexpr int kProtoInet = 0;
constexpr int kProtoUnspec = -1;

// Returns the value of the first TXT entry written as key=value, so "fn=Kitchen" with key "fn"
// gives "Kitchen". The result is empty both when no entry has the key and when its value is empty,
// and callers treat the two cases alike.
QString txtValue(const QList<QByteArray> &txt, const char *key)
{
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray &entry : txt) {
        if (entry.startsWith(prefix))
            return QString::fromUtf8(entry.mid(prefix.size()));
    }
    return {};
}
} // namespace

AvahiBrowser::AvahiBrowser(QObject *parent)
    : QObject(parent)
{
}

AvahiBrowser::~AvahiBrowser()
{
    stop();
}

// Builds a key from interface, protocol and name, e.g. "2/0/Living Room". ItemNew and ItemRemove
// carry the same leading arguments, so both map to one key; missing arguments become 0 or empty.
QString AvahiBrowser::keyOf(const QList<QVariant> &args)
{
    return QStringLiteral("%1/%2/%3").arg(args.value(0).toInt()).arg(args.value(1).toInt()).arg(args.value(2).toString());
}

bool AvahiBrowser::start(const QString &serviceType)
{
    // An empty address uses the shared system bus. Any other address gets a private connection
    // under a unique name, which lets stop() disconnect just that one.
    if (m_busAddress.isEmpty()) {
        m_bus = QDBusConnection::systemBus();
    } else {
        m_connectionName = QStringLiteral("avahi-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_bus = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    }
    if (!m_bus.isConnected()) {
        qCInfo(lcCast) << "no Avahi daemon on the bus; only the listed receivers are offered";
        return false;
    }
    // Avahi may announce items before ServiceBrowserNew has returned the browser's path, so
    // listen on every browser path first and sort the messages out by path afterwards.
    subscribe(true);
    QDBusMessage create = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServerInterface,
                                                         QStringLiteral("ServiceBrowserNew"));
    // Arguments: any interface, any protocol, the service type, an empty domain and zero flags.
    create << kIfaceUnspec << kProtoUnspec << serviceType << QString() << 0u;
    create.setAutoStartService(false); // a daemon that is not running stays so
    // Answered later: the caller (at start, the main thread) never waits on the bus.
    m_creating = new QDBusPendingCallWatcher(m_bus.asyncCall(create), this);
    // m_creating is nulled before browserCreated() runs, so a stop() from inside that call does
    // not delete the watcher that is delivering it.
    connect(m_creating, &QDBusPendingCallWatcher::finished, this, [this, serviceType] {
        const QDBusPendingReply<QDBusObjectPath> path = *m_creating;
        m_creating->deleteLater();
        m_creating = nullptr;
        browserCreated(path, serviceType);
    });
    return true;
}

void AvahiBrowser::browserCreated(const QDBusPendingReply<QDBusObjectPath> &path, const QString &serviceType)
{
    if (path.isError()) {
        const QDBusError::ErrorType error = path.error().type();
        if (error == QDBusError::ServiceUnknown)
            qCInfo(lcCast) << "no Avahi daemon on the bus; only the listed receivers are offered";
        else
            qCWarning(lcCast) << "Avahi refused to browse" << serviceType << ":" << path.error().message();
        // Without a browser the subscription would keep storing every signal in m_early, because
        // the path stays empty, so both are dropped.
        subscribe(false);
        m_early.clear();
        return;
    }
    m_browserPath = path.value().path();
    // With the path now set, the replayed messages are filtered by it like live ones, and those
    // from other browsers fall away.
    const QList<QDBusMessage> early = std::exchange(m_early, {});
    for (const QDBusMessage &message : early)
        browserSignal(message);
}

void AvahiBrowser::subscribe(bool on)
{
    // An empty path matches any object path. connect and disconnect take identical arguments, so
    // one cancels the other.
    for (const QString &name : {QStringLiteral("ItemNew"), QStringLiteral("ItemRemove")}) {
        if (on)
            m_bus.connect(kService, QString(), kBrowserInterface, name, this, SLOT(browserSignal(QDBusMessage)));
        else
            m_bus.disconnect(kService, QString(), kBrowserInterface, name, this, SLOT(browserSignal(QDBusMessage)));
    }
}

void AvahiBrowser::browserSignal(const QDBusMessage &message)
{
    // Until ServiceBrowserNew answers, there is no telling which messages belong to this browser,
    // so all of them are kept.
    if (m_browserPath.isEmpty()) {
        m_early.append(message);
        return;
    }
    if (message.path() != m_browserPath)
        return;
    // Only ItemNew and ItemRemove are subscribed, so any other member goes to itemRemove().
    if (message.member() == QLatin1String("ItemNew"))
        itemNew(message);
    else
        itemRemove(message);
}

void AvahiBrowser::stop()
{
    delete m_creating; // its answer no longer concerns anyone
    m_creating = nullptr;
    // Free releases the daemon-side browser. It is sent without waiting for an answer.
    if (m_bus.isConnected()) {
        subscribe(false);
        if (!m_browserPath.isEmpty())
            m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_browserPath, kBrowserInterface, QStringLiteral("Free")));
    }
    m_browserPath.clear();
    m_early.clear();
    // Known devices are forgotten without any deviceLost signal.
    m_deviceIdByService.clear();
    // Only a private connection is closed; the shared system bus stays open.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
}

void AvahiBrowser::itemNew(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments(); // interface, protocol, name, type, domain, flags
    // A message with fewer than the five fields that ResolveService needs is ignored.
    if (args.size() < 5)
        return;
    QDBusMessage resolve = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServerInterface,
                                                          QStringLiteral("ResolveService"));
    // Resolves with the browse interface, protocol, name, type and domain, asking for an IPv4
    // address and no flags.
    resolve << args.at(0).toInt() << args.at(1).toInt() << args.at(2).toString() << args.at(3).toString()
            << args.at(4).toString() << kProtoInet << 0u;
    // The key is taken from the ItemNew arguments now, because the reply comes later.
    const QString key = keyOf(args);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(resolve), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, key] {
        watcher->deleteLater();
        // A failed resolve is only logged: no device is reported and nothing is stored under the
        // key.
        if (watcher->isError()) {
            qCInfo(lcCast) << "could not resolve a receiver:" << watcher->error().message();
            return;
        }
        resolved(watcher->reply(), key);
    });
}

void AvahiBrowser::resolved(const QDBusMessage &reply, const QString &key)
{
    // interface, protocol, name, type, domain, host, aprotocol, address, port, txt, flags
    const QList<QVariant> args = reply.arguments();
    // An empty browser path means stop() ran after the resolve was sent, so a late answer is
    // dropped.
    if (args.size() < 10 || m_browserPath.isEmpty())
        return;
    const QList<QByteArray> txt = qdbus_cast<QList<QByteArray>>(args.at(9));
    CastDevice device;
    // With no id or fn record, the service name is used instead.
    device.deviceId = txtValue(txt, "id");
    if (device.deviceId.isEmpty())
        device.deviceId = args.at(2).toString();
    device.friendlyName = txtValue(txt, "fn");
    if (device.friendlyName.isEmpty())
        device.friendlyName = args.at(2).toString();
    device.host = args.at(7).toString();
    device.port = quint16(args.at(8).toUInt());
    // Several services can map to one device id, e.g. one receiver seen on two interfaces as 2/0/X
    // and 3/0/X. deviceFound is emitted for each of them.
    m_deviceIdByService.insert(key, device.deviceId);
    emit deviceFound(device);
}

void AvahiBrowser::itemRemove(const QDBusMessage &message)
{
    // A device is lost only with its last service. With 2/0/X and 3/0/X both mapped to id A,
    // removing the first emits nothing and removing the second emits deviceLost(A). An unknown key
    // gives an empty id and emits nothing.
    const QString deviceId = m_deviceIdByService.take(keyOf(message.arguments()));
    if (!deviceId.isEmpty() && !m_deviceIdByService.values().contains(deviceId))
        emit deviceLost(deviceId);
}
