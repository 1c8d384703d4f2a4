/*
 * Checks two watchers against real D-Bus signals on the session bus: WindowPresence, which counts
 * a window as away while it is minimized or while a screen saver reports itself active, and
 * SessionLock, which follows Lock and Unlock signals for one login session. Peer connections
 * opened under separate names act as the screen saver, the login manager and a stranger, and send
 * signals that the code under test receives on the process's own session bus connection. Delivery
 * is asynchronous, so deliver sends a marker signal after each signal from the same peer and waits
 * until this process hears it. cleanup drops the marker subscription and every peer connection.
 */
#include "platform/ui/SessionLock.h"
#include "platform/ui/WindowPresence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QWidget>
#include <QtTest>

// Locking the session takes the viewer away from the window as minimizing does, on the session
// bus of the test run; the login manager's lock counts only when the login manager sends it.
namespace {
// The session path the fake manager returns for any PID; signals on any other session path must be
// ignored.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
// Used only for the ordering marker, so the code under test has no reason to listen to it.
const QString kMarkerInterface = QStringLiteral("org.brantell.Test");

// Stands in for the login manager: names the session of any process.
class LoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    // Ignores the PID. Because the object is registered with ExportAllSlots, this slot answers the
    // method call that SessionLock makes to find its session.
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(kSessionPath); }
};

// Counts the marker signals the test process hears on its own session bus connection.
class MarkerSink : public QObject {
    Q_OBJECT
public:
    // Reset in init; deliver compares it with a snapshot taken before it sends.
    int heard = 0;
public slots:
    void marker() { ++heard; }
};

// Sends a signal with the given body; the result is false when the connection does not accept the
// message.
bool emitOn(QDBusConnection bus, const QString &path, const QString &interface, const QString &member,
            const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createSignal(path, interface, member);
    message.setArguments(arguments);
    return bus.send(message);
}
} // namespace

class TstSessionLock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void presenceFollowsLockAndMinimize_data();
    void presenceFollowsLockAndMinimize();
    void loginSessionLockOnlyFromTheLoginManager();

private:
    // Each name opens its own connection with its own unique bus name, so receivers can tell
    // senders apart. The names are kept so cleanup can close them.
    QDBusConnection peer(const QString &name);
    // Emits a signal from a peer and returns once this process has handled it: a marker sent
    // after it on the same connection arrives after it.
    bool deliver(QDBusConnection from, const QString &path, const QString &interface, const QString &member,
                 const QVariantList &arguments = {});

    MarkerSink m_sink;
    QStringList m_peers;
};

QDBusConnection TstSessionLock::peer(const QString &name)
{
    m_peers << name;
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

void TstSessionLock::init()
{
    // Fails at once with a hint instead of letting each later wait run out.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/ctest.sh)");
    m_sink.heard = 0;
}

void TstSessionLock::cleanup()
{
    // m_sink outlives each test function, so a subscription left in place would carry into the
    // next test; the arguments must match the ones given to connect.
    QDBusConnection::sessionBus().disconnect(QString(), QStringLiteral("/marker"), kMarkerInterface,
                                             QStringLiteral("Marker"), &m_sink, SLOT(marker()));
    // std::exchange empties the list, so a peer is never closed twice.
    for (const QString &name : std::exchange(m_peers, {}))
        QDBusConnection::disconnectFromBus(name);
}

bool TstSessionLock::deliver(QDBusConnection from, const QString &path, const QString &interface,
                             const QString &member, const QVariantList &arguments)
{
    // The snapshot makes the wait end on this call's marker and not on an earlier one.
    const int before = m_sink.heard;
    // The && chain short-circuits: if either send fails, it returns false without waiting.
    return emitOn(from, path, interface, member, arguments)
        && emitOn(from, QStringLiteral("/marker"), kMarkerInterface, QStringLiteral("Marker"))
        && QTest::qWaitFor([&] { return m_sink.heard == before + 1; });
}

void TstSessionLock::presenceFollowsLockAndMinimize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("states"); // the window's presence after each step
    // The expected number of presenceChanged emissions. In "gnome, locked twice" the second lock
    // changes nothing, so there are 2 changes; in "other interface" nothing reacts, so there are
    // 0.
    QTest::addColumn<int>("changes");

    const QString fd = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString fdPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    QTest::newRow("lock, unlock") << fdPath << fd << QStringList{"lock", "unlock"} << "away here" << 2;
    QTest::newRow("short path") << "/ScreenSaver" << fd << QStringList{"lock", "unlock"} << "away here" << 2;
    QTest::newRow("gnome, locked twice") << "/org/gnome/ScreenSaver" << "org.gnome.ScreenSaver"
                                         << QStringList{"lock", "lock", "unlock"} << "away away here" << 2;
    // Minimize makes the window away, the lock keeps it away, and restoring does not bring it back
    // while still locked; only the unlock does, which gives 2 changes in all.
    QTest::newRow("restored while locked") << fdPath << fd << QStringList{"minimize", "lock", "restore", "unlock"}
                                           << "away away away here" << 2;
    QTest::newRow("unlocked while minimized") << fdPath << fd << QStringList{"lock", "minimize", "unlock", "restore"}
                                              << "away away away here" << 2;
    QTest::newRow("other interface") << fdPath << "org.example.Saver" << QStringList{"lock", "unlock"}
                                     << "here here" << 0;
}

void TstSessionLock::presenceFollowsLockAndMinimize()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QStringList, steps);
    QFETCH(QString, states);
    QFETCH(int, changes);

    QWidget window;
    window.show();
    WindowPresence watcher(&window);
    QVERIFY(watcher.isPresent());
    QSignalSpy changed(&watcher, &WindowPresence::presenceChanged);
    QCoreApplication::processEvents(); // the watcher starts listening from the event loop
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/marker"), kMarkerInterface,
                                                  QStringLiteral("Marker"), &m_sink, SLOT(marker())));

    QDBusConnection saver = peer(QStringLiteral("screen-saver"));
    QStringList seen;
    for (const QString &step : steps) {
        if (step == QLatin1String("minimize"))
            window.showMinimized();
        else if (step == QLatin1String("restore"))
            window.showNormal();
        else
            QVERIFY(deliver(saver, path, interface, QStringLiteral("ActiveChanged"), {step == QLatin1String("lock")}));
        seen << (watcher.isPresent() ? "here" : "away");
    }
    QCOMPARE(seen.join(u' '), states);
    QCOMPARE(changed.size(), changes);
}

void TstSessionLock::loginSessionLockOnlyFromTheLoginManager()
{
    QDBusConnection manager = peer(QStringLiteral("login-manager"));
    LoginManager service;
    // The object is registered and then the well-known name is taken, so the manager's connection
    // owns the login manager's name.
    QVERIFY(manager.registerObject(QStringLiteral("/org/freedesktop/login1"), &service, QDBusConnection::ExportAllSlots));
    QVERIFY(manager.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection stranger = peer(QStringLiteral("stranger"));
    const QString session = QStringLiteral("org.freedesktop.login1.Session");

    // Both connections passed to the constructor are the process's session bus.
    SessionLock lock(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    QSignalSpy changed(&lock, &SessionLock::lockedChanged);
    // It listens once the manager has answered; until then a lock goes unheard.
    QVERIFY(QTest::qWaitFor([&] {
        emitOn(manager, kSessionPath, session, QStringLiteral("Lock"));
        return lock.isLocked();
    }));
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/marker"), kMarkerInterface,
                                                  QStringLiteral("Marker"), &m_sink, SLOT(marker())));

    // Same path, interface and member as the manager's signal, but it comes from another
    // connection, so it must change nothing.
    QVERIFY(deliver(stranger, kSessionPath, session, QStringLiteral("Unlock")));
    QVERIFY(lock.isLocked());
    QVERIFY(deliver(manager, kSessionPath, session, QStringLiteral("Unlock")));
    QVERIFY(!lock.isLocked());
    QVERIFY(deliver(stranger, kSessionPath, session, QStringLiteral("Lock")));
    QVERIFY(!lock.isLocked());
    QVERIFY(deliver(manager, QStringLiteral("/org/freedesktop/login1/session/_99"), session, QStringLiteral("Lock")));
    QVERIFY(!lock.isLocked()); // another user's session
    // Only the first lock and the manager's unlock changed the state.
    QCOMPARE(changed.size(), 2);
    // Gives up the well-known name before cleanup closes the connection.
    manager.unregisterService(QStringLiteral("org.freedesktop.login1"));
}

QTEST_MAIN(TstSessionLock)
#include "tst_sessionlock.moc"
