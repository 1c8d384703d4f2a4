/*
 * Runs a private D-Bus session with an AT-SPI bus launcher in it, so accessibility tests can drive
 * a Python screen reader apart from the desktop session. start first checks that the launcher,
 * python3 and the pyatspi module exist. It then starts dbus-daemon, reads its address, builds the
 * environment that applications and the reader use, starts the launcher with a runtime directory
 * of its own, and waits until org.a11y.Bus answers GetAddress. runReader runs the reader script in
 * that environment. The destructor drops the named connection, then stops the launcher and then
 * the daemon.
 */
#include "support/AccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QtTest>

namespace {
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kPython = QStringLiteral("/usr/bin/python3"); // Debian's, where pyatspi is
const QString kConnection = QStringLiteral("accessibility-bus-test");

// The first line a starting process writes on its standard output.
QString firstLine(QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    process.waitForStarted(timeoutMs);
    // The loop waits until a whole line is readable, the process stops running, or the deadline
    // passes. The remaining time is kept at 1 ms or more so waitForReadyRead never gets a zero or
    // negative timeout.
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    // If no line arrives, the result is an empty string, which start treats as failure.
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}
} // namespace

void AccessibilityBus::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The process gets 5 s to exit after terminate, then kill follows with a further 2 s wait.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

AccessibilityBus::~AccessibilityBus()
{
    QDBusConnection::disconnectFromBus(kConnection);
    stop(m_launcher);
    stop(m_bus);
}

AccessibilityBus::Start AccessibilityBus::start()
{
    for (const QString &needed : {kBusLauncher, kPython}) {
        if (!QFile::exists(needed)) {
            m_error = needed + " is missing (scripts/setup.sh installs at-spi2-core and python3-pyatspi)";
            return Start::Missing;
        }
    }
    QProcess probe;
    // This probe fails when the module cannot be imported or python does not finish within 20 s.
    probe.start(kPython, {"-c", "import pyatspi"});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0) {
        m_error = QStringLiteral("python3-pyatspi is not installed (scripts/setup.sh installs it)");
        return Start::Missing;
    }
    // --print-address=1 writes the address to standard output for firstLine. --nofork keeps the
    // daemon as this child process, so stop can end it.
    m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    const QString address = firstLine(m_bus, 10000);
    if (address.isEmpty()) {
        m_error = "no D-Bus session: " + QString::fromLocal8Bit(m_bus.readAllStandardError());
        return Start::Failed;
    }
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    // Removing this variable keeps the children from using a bus address inherited from the outer
    // session.
    m_env.remove("AT_SPI_BUS_ADDRESS");

    // The launcher puts its socket under the runtime directory at a fixed name: a directory of
    // this session's own keeps tests that run side by side off each other's bus.
    QProcessEnvironment launcherEnv = m_env;
    launcherEnv.insert("XDG_RUNTIME_DIR", m_runtime.path());
    m_launcher.setProcessEnvironment(launcherEnv);
    m_launcher.setProcessChannelMode(QProcess::MergedChannels);
    m_launcher.start(kBusLauncher, {"--launch-immediately"});
    QDBusConnection bus = QDBusConnection::connectToBus(address, kConnection);
    if (!bus.isConnected()) {
        m_error = QStringLiteral("cannot connect to the test's D-Bus session");
        return Start::Failed;
    }
    (void)QTest::qWaitFor([&] {
        return bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")) || m_launcher.state() != QProcess::Running;
    }, 15000);
    QDBusInterface a11y(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), bus);
    const QDBusReply<QString> reply = a11y.call(QStringLiteral("GetAddress"));
    if (!reply.isValid() || reply.value().isEmpty()) {
        // The error keeps only the last 400 characters of the launcher's merged output, followed
        // by the D-Bus error message.
        m_error = "the AT-SPI bus does not start here: " + QString::fromLocal8Bit(m_launcher.readAll()).right(400)
                  + reply.error().message();
        return Start::Missing;
    }
    return Start::Running;
}

bool AccessibilityBus::runReader(const QStringList &arguments, int timeoutMs, QString *said) const
{
    QProcess reader;
    reader.setProcessEnvironment(m_env);
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(kPython, QStringList{QStringLiteral(BRANTELL_SCREENREADER_SCRIPT)} + arguments);
    const bool finished = reader.waitForFinished(timeoutMs);
    *said = QString::fromUtf8(reader.readAll());
    if (!finished) {
        said->append(QStringLiteral("\n(the reader hangs)"));
        stop(reader);
        return false;
    }
    // The reader passes only with exit code 0 and "PASS" somewhere in its output.
    return reader.exitCode() == 0 && said->contains(QStringLiteral("PASS"));
}
