#include "support/DemoService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The built application read through AT-SPI alone, as a screen reader reads it: a D-Bus session
// of the test's own with the accessibility bus in it, an X server, the application with Qt's
// AT-SPI bridge on, and screenreader.py (Debian's pyatspi, what Orca is built on) finding
// controls by name, pressing them, typing into fields and reading an alert, in each form.
// Skips only when the accessibility bus cannot start here (its own words say why).
namespace {
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kPython = QStringLiteral("/usr/bin/python3"); // Debian's, where pyatspi is

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// The first line a starting process writes on its standard output.
QString firstLine(QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    process.waitForStarted(timeoutMs);
    while (!process.canReadLine() && process.state() == QProcess::Running && !deadline.hasExpired())
        process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}
} // namespace

class TstScreenReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        for (const QString &needed : {kBusLauncher, kPython})
            if (!QFile::exists(needed))
                QSKIP(qPrintable(needed + " is missing: the accessibility bus cannot start (scripts/setup.sh "
                                          "installs at-spi2-core and python3-pyatspi)"));
        QProcess probe;
        probe.start(kPython, {"-c", "import pyatspi"});
        if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
            QSKIP("python3-pyatspi is not installed (scripts/setup.sh installs it)");
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        QVERIFY2(!xvfb.isEmpty(), "Xvfb is not installed (scripts/setup.sh installs it)");

        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        m_address = firstLine(m_bus, 10000);
        QVERIFY2(!m_address.isEmpty(), qPrintable("no D-Bus session: " + QString::fromLocal8Bit(m_bus.readAllStandardError())));
        // -displayfd 1: the display number comes on the standard output once clients may connect.
        m_x.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        const QString display = firstLine(m_x, 20000);
        QVERIFY2(!display.isEmpty(), qPrintable("Xvfb does not start: " + QString::fromLocal8Bit(m_x.readAllStandardError())));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        m_env.insert("DISPLAY", ":" + display);
        m_env.remove("AT_SPI_BUS_ADDRESS");
        m_env.remove("WAYLAND_DISPLAY");

        m_launcher.setProcessEnvironment(m_env);
        m_launcher.setProcessChannelMode(QProcess::MergedChannels);
        m_launcher.start(kBusLauncher, {"--launch-immediately"});
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("screenreader-test"));
        QVERIFY(bus.isConnected());
        QDBusInterface a11y(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), bus);
        QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"))
                                     || m_launcher.state() != QProcess::Running, 15000);
        const QDBusReply<QString> address = a11y.call(QStringLiteral("GetAddress"));
        if (!address.isValid() || address.value().isEmpty())
            QSKIP(qPrintable("the AT-SPI bus does not start here: " + QString::fromLocal8Bit(m_launcher.readAll()).right(400)
                             + address.error().message()));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("screenreader-test"));
        stop(m_launcher);
        stop(m_x);
        stop(m_bus);
    }

    void readAndDrivenThroughAtSpi_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("tablet") << "tablet";
        QTest::newRow("phone") << "phone";
    }

    void readAndDrivenThroughAtSpi()
    {
        QFETCH(QString, form);
        DemoService service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QProcessEnvironment env = m_env;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("XDG_CONFIG_HOME", m_home.filePath(form + "/config"));
        env.insert("XDG_STATE_HOME", m_home.filePath(form + "/state"));
        env.insert("XDG_CACHE_HOME", m_home.filePath(form + "/cache"));
        env.remove("BRANTELL_CONFIG");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(BRANTELL_PROGRAM, {"--config", service.clientConfigPath(), "--form", form});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        QProcess reader;
        reader.setProcessEnvironment(m_env);
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(kPython, {BRANTELL_SCREENREADER_SCRIPT, "walk", "--pid", QString::number(app.processId()),
                               "--form", form});
        const bool finished = reader.waitForFinished(150000);
        const QString said = QString::fromUtf8(reader.readAll());
        const bool appRan = app.state() == QProcess::Running;
        ::kill(pid_t(app.processId()), SIGTERM);
        app.waitForFinished(10000);
        const QString appOutput = QString::fromLocal8Bit(app.readAll()).right(2000);
        QVERIFY2(finished, qPrintable("the reader hangs:\n" + said));
        QVERIFY2(appRan, qPrintable("the application ended early:\n" + appOutput));
        QVERIFY2(reader.exitCode() == 0 && said.contains("PASS"), qPrintable(said + "\n--- application:\n" + appOutput));
        qInfo().noquote() << said.trimmed();
    }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_x;
    QProcess m_launcher;
    QString m_address;
    QProcessEnvironment m_env;
};

QTEST_GUILESS_MAIN(TstScreenReader)
#include "tst_screenreader.moc"
