/*
 * Starts one headless weston for the whole test case and launches the built application against
 * it, once per form and once for tile playback. initTestCase has to succeed first: it sets
 * m_runtime, which waylandEnvironment puts into XDG_RUNTIME_DIR for every launch, and
 * cleanupTestCase stops the compositor. Each slot starts its own DemoService and application
 * process and waits for a request in the service's log as the sign of progress. It then sends
 * SIGTERM and requires exit code 0 with no protocol error in the merged output.
 */
#include "support/AccessibilityBus.h"
#include "support/DemoService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The built application on a Wayland compositor with Qt's native Wayland platform: a headless
// weston on a private runtime directory, the application browsing the demo service through it,
// and a tile pressed through AT-SPI (a headless compositor has no input device) playing its video
// through libmpv. Skips only when weston or the accessibility bus is not installed or cannot
// start here (their own words say why).
class TstWaylandRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The runtime directory and the per-launch config, state and cache directories all live
        // under this temporary home.
        QVERIFY(m_home.isValid());
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty())
            QSKIP("weston is not installed (scripts/setup.sh installs it)");
        const QString runtime = m_home.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        // Owner-only access (0700), the mode a runtime directory is expected to have.
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        // Nothing from the calling session's display setup reaches the compositor.
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        m_weston.setProcessEnvironment(env);
        // Merged channels let a single readAll show both streams in the skip message.
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(weston, {"--backend=headless-backend.so", "--socket=" + kSocket, "--width=1280",
                                "--height=800", "--idle-time=0"});
        QVERIFY2(m_weston.waitForStarted(), qPrintable(m_weston.errorString()));
        const QString socket = runtime + "/" + kSocket;
        // The wait ends when the socket appears or weston exits, whichever comes first, with a
        // limit of 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) || m_weston.state() != QProcess::Running, 20000);
        // A missing socket here means weston exited. The last 400 characters of its output say
        // why.
        if (!QFile::exists(socket))
            QSKIP(qPrintable("weston cannot start here: " + QString::fromLocal8Bit(m_weston.readAll()).right(400)));
        // m_runtime is set only once the socket exists, so every launch below points at a running
        // compositor.
        m_runtime = runtime;
    }

    void cleanupTestCase()
    {
        // terminate sends SIGTERM. kill follows only if weston is still running after 5 s.
        if (m_weston.state() == QProcess::Running) {
            m_weston.terminate();
            if (!m_weston.waitForFinished(5000))
                m_weston.kill();
        }
    }

    void browsesOnWayland_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("tablet") << "tablet";
        QTest::newRow("phone") << "phone";
    }

    void browsesOnWayland()
    {
        QFETCH(QString, form);
        // A service of its own: a request of the form before, logged late, cannot pass for this one's.
        DemoService service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QProcess app;
        // The form name also picks the per-launch config, state and cache directories, so the
        // tablet and phone runs share no saved state.
        app.setProcessEnvironment(waylandEnvironment(QProcessEnvironment::systemEnvironment(), form));
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(BRANTELL_PROGRAM, {"--config", service.clientConfigPath(), "--form", form});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        // The first teaser page is asked for: the window is up and browsing on Wayland.
        QTRY_VERIFY2_WITH_TIMEOUT(!service.requests("/browse/teasers.php").isEmpty()
                                      || app.state() != QProcess::Running,
                                  qPrintable(QString::fromLocal8Bit(app.readAll())), 30000);
        // This tells an early exit apart from a real teaser request.
        QVERIFY2(app.state() == QProcess::Running, qPrintable(QString::fromLocal8Bit(app.readAll())));
        QVERIFY(!service.requests("/browse/teasers.php").isEmpty());
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        const QString output = QString::fromLocal8Bit(app.readAll());
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, qPrintable(output));
        // Matched without regard to case, so any capitalization of a Wayland protocol error in the
        // merged output fails the run.
        QVERIFY2(!output.contains("protocol error", Qt::CaseInsensitive), qPrintable(output));
    }

    void aTilePlaysOnWayland()
    {
        AccessibilityBus a11y;
        // Skips when the bus cannot be brought up. errorString carries its own reason.
        if (a11y.start() != AccessibilityBus::Start::Running)
            QSKIP(qPrintable(a11y.errorString()));
        DemoService service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QProcessEnvironment env = waylandEnvironment(a11y.environment(), "tile");
        // This environment variable makes Qt enable its AT-SPI bridge without consulting the
        // desktop's accessibility setting.
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(BRANTELL_PROGRAM, {"--config", service.clientConfigPath()});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        QString said;
        // The reader gets up to 150 s to press a tile and see playback. Its output goes into said
        // for the failure message.
        const bool played = a11y.runReader({"play", "--pid", QString::number(app.processId())}, 150000, &said);
        // Both values are read before SIGTERM, so the shutdown cannot change what they report.
        const bool fetched = !service.requests("/media/").isEmpty();
        const bool appRan = app.state() == QProcess::Running;
        ::kill(pid_t(app.processId()), SIGTERM);
        app.waitForFinished(10000);
        const QString output = QString::fromLocal8Bit(app.readAll());
        QVERIFY2(appRan && app.exitCode() == 0, qPrintable(output.right(2000)));
        QVERIFY2(played, qPrintable(said + "\n--- application:\n" + output.right(2000)));
        QVERIFY2(fetched, "the video was never asked for");
        QVERIFY2(!output.contains("protocol error", Qt::CaseInsensitive), qPrintable(output.right(2000)));
    }

private:
    // `base` with the application on this test's compositor and in its own directories.
    QProcessEnvironment waylandEnvironment(QProcessEnvironment base, const QString &name) const
    {
        // Every launch gets the Wayland platform and this test's compositor socket. DISPLAY is
        // removed so nothing can fall back to X11.
        base.insert("QT_QPA_PLATFORM", "wayland");
        base.insert("XDG_RUNTIME_DIR", m_runtime);
        base.insert("WAYLAND_DISPLAY", kSocket);
        base.remove("DISPLAY");
        base.insert("XDG_CONFIG_HOME", m_home.filePath(name + "/config"));
        base.insert("XDG_STATE_HOME", m_home.filePath(name + "/state"));
        base.insert("XDG_CACHE_HOME", m_home.filePath(name + "/cache"));
        // Removed so the caller's environment does not carry it into the application; the slots
        // pass --config instead.
        base.remove("BRANTELL_CONFIG");
        return base;
    }

    // Resolved by weston and by the clients relative to XDG_RUNTIME_DIR, so the full path is
    // runtime plus this name.
    const QString kSocket = QStringLiteral("brantell-test");
    QTemporaryDir m_home;
    QProcess m_weston;
    QString m_runtime;
};

QTEST_GUILESS_MAIN(TstWaylandRun)
#include "tst_waylandrun.moc"
