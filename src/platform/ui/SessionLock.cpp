/*
 * Follows whether the desktop session is locked by listening on D-Bus to two sources. One is the
 * screen saver's ActiveChanged signal on three path and interface pairs of the session bus. The
 * other is Lock and Unlock on the login manager's session for this process. Construction only
 * schedules listen() on the event loop. listen() connects the screen saver signals and asks for
 * the session asynchronously, and the reply leads to listenToLoginSession(). Both sources feed
 * update(), which emits lockedChanged only when the combined state flips.
 */
#include "platform/ui/SessionLock.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace {
const QString kLoginService = QStringLiteral("org.freedesktop.login1");
const QString kLoginSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

struct ScreenSaver {
    const char *path;
    const char *interface;
};
// Desktops announce the freedesktop interface on either path, GNOME its own.
constexpr ScreenSaver kScreenSavers[] = {
    {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};
} // namespace

SessionLock::SessionLock(QObject *parent) : QObject(parent), m_defaultBuses(true)
{
    // Even connecting to a bus waits a little: not before the window is up.
    QTimer::singleShot(0, this, &SessionLock::listen);
}

SessionLock::SessionLock(const QDBusConnection &screenSaverBus, const QDBusConnection &loginBus,
                         QObject *parent)
    : QObject(parent), m_screenSaverBus(screenSaverBus), m_loginBus(loginBus)
{
    QTimer::singleShot(0, this, &SessionLock::listen);
}

void SessionLock::listen()
{
    // Only the default constructor sets this, so buses passed in by the caller are kept as given.
    if (m_defaultBuses) {
        m_screenSaverBus = QDBusConnection::sessionBus();
        m_loginBus = QDBusConnection::systemBus();
    }
    // Any sender: whoever runs the screen saver in our own session may say so.
    for (const ScreenSaver &saver : kScreenSavers)
        m_screenSaverBus.connect(QString(), QLatin1String(saver.path), QLatin1String(saver.interface),
                                 QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));

    QDBusMessage lookup = QDBusMessage::createMethodCall(kLoginService, QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("GetSessionByPID"));
    lookup << quint32(QCoreApplication::applicationPid());
    // The watcher is parented to this object and freed with deleteLater once its reply has been
    // handled.
    auto *watcher = new QDBusPendingCallWatcher(m_loginBus.asyncCall(lookup), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        listenToLoginSession(call->reply());
    });
}

void SessionLock::listenToLoginSession(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcUi) << "no login session to follow:" << reply.errorMessage();
        return;
    }
    // The reply's first argument is the session's object path. The replier's unique name is kept
    // so later signals can be checked against it.
    m_sessionPath = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    m_loginManager = reply.service();
    for (const QString &member : {QStringLiteral("Lock"), QStringLiteral("Unlock")})
        m_loginBus.connect(QString(), m_sessionPath, kLoginSessionInterface, member, this,
                           SLOT(loginSessionSignal(QDBusMessage)));
}

void SessionLock::screenSaverActiveChanged(bool active)
{
    update(m_screenSaverActive, active);
}

void SessionLock::loginSessionSignal(const QDBusMessage &message)
{
    // The Lock and Unlock signals were connected with an empty service, so any sender reaches this
    // slot; only the manager that answered the lookup is honoured.
    if (message.service() != m_loginManager) {
        qCInfo(lcUi) << "ignored a session" << message.member() << "from" << message.service();
        return;
    }
    update(m_sessionLocked, message.member() == QLatin1String("Lock"));
}

// Example: the screen saver and the session are both locked, and the screen saver turns off.
// wasLocked is true and isLocked() is still true, so nothing is emitted.
void SessionLock::update(bool &source, bool value)
{
    const bool wasLocked = isLocked();
    source = value;
    if (isLocked() != wasLocked)
        emit lockedChanged(isLocked());
}
