/*
 * Lets one process per bus name run. claim() tries to take the name and, failing that, calls
 * Activate on the holder with this start's activation data, which the holder's ApplicationAdaptor
 * turns into activated. The object path is derived from the name, so the holder and the asking
 * process find each other without further setup. The destructor releases the name and the path
 * only if this object took the name.
 */
#include "platform/desktop/SingleInstance.h"

#include "platform/desktop/ApplicationAdaptor.h"
#include "platform/foundation/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
// Bound on the blocking Activate call: a hung holder delays this start by about five seconds
// before claim() tries the name again.
constexpr int kAskTimeoutMs = 5000;

// What the launcher handed this start for bringing a window forward.
QVariantMap platformData()
{
    QVariantMap data;
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    const QString startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), startupId);
    return data;
}
} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), m_name(std::move(name))
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    if (!m_holdsName)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_name);
    bus.unregisterObject(objectPath());
}

QString SingleInstance::objectPath() const
{
    // For example, "org.example.App" gives "/org/example/App".
    return QLatin1Char('/') + QString(m_name).replace(QLatin1Char('.'), QLatin1Char('/'));
}

SingleInstance::Claim SingleInstance::claim()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return Claim::NoBus;
    if (takeName())
        return Claim::First;
    if (askHolder())
        return Claim::Other;
    // The holder went away meanwhile, or hangs: run if the name can be had now.
    return takeName() ? Claim::First : Claim::Other;
}

bool SingleInstance::takeName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // claim() can call this twice, so the object is registered only if an earlier attempt has not
    // already done so.
    if (!bus.objectRegisteredAt(objectPath()) && !bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcFoundation) << "single instance: cannot register" << objectPath();
        return false;
    }
    // Fails while another connection holds the name, and the flag records whether the destructor
    // must release it.
    m_holdsName = bus.registerService(m_name);
    return m_holdsName;
}

bool SingleInstance::askHolder()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_name, objectPath(), QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    call << platformData();
    // Blocks this thread, event loop included, until the holder replies or the timeout passes; a
    // timeout arrives as an error reply.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kAskTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCInfo(lcFoundation) << "single instance: the running one did not answer:" << reply.errorMessage();
        return false;
    }
    return true;
}
