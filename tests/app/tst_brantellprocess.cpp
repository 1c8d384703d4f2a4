/*
 * Each test starts the built program through start(), which gives it an offscreen platform and
 * config and state directories inside one temporary home, and removes BRANTELL_CONFIG so only the
 * command-line options choose the settings. One demo service serves all tests. Its /action.php
 * request log shows when a started instance is up, and counts taken before each start separate
 * that instance's requests from earlier ones.
 */
#include "support/DemoService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The built application as a process against the demo service: it starts in either form, quits
// cleanly on SIGTERM and SIGINT, refuses bad options, and a second start with the same settings
// brings the first one's window forward instead of running beside it.
class TstBrantellProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY2(m_service.isRunning(), qPrintable(m_service.errorString()));
    }

    void startsAndQuitsCleanlyOnSignal_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("tablet, SIGTERM") << "tablet" << SIGTERM;
        QTest::newRow("phone, SIGINT") << "phone" << SIGINT;
    }

    void startsAndQuitsCleanlyOnSignal()
    {
        QFETCH(QString, form);
        QFETCH(int, signalNumber);
        // Counted before the start, so this instance's first request sits at index asked.
        const qsizetype asked = m_service.requests("/action.php").size();
        QProcess app;
        start(app, {"--config", m_service.clientConfigPath(), "--form", form});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        // Launched and active: the launch message was asked for, for this form.
        QTRY_VERIFY_WITH_TIMEOUT(m_service.requests("/action.php").size() > asked, 20000);
        // The launch request's path carries the form, e.g. deviceType=phone for the phone row.
        QVERIFY(m_service.requests("/action.php").at(asked).value("path").toString().contains(
            "deviceType=" + form));
        QCOMPARE(app.state(), QProcess::Running);

        ::kill(pid_t(app.processId()), signalNumber);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Misused options exit with 2, unreadable settings with 1; message is a regular expression
        // matched against standard error.
        QTest::newRow("unknown form") << QStringList{"--form", "watch"} << 2 << "--form must be tablet or phone";
        QTest::newRow("missing settings file")
            << QStringList{"--config", "/nonexistent/brantell.ini"} << 1 << "cannot read the deployment settings";
        // A first start from the launcher: what to write, where.
        QTest::newRow("no settings yet") << QStringList{} << 1
                                         << R"(Brantell/deployment\.ini.*\[service\] recordApiHost, contentApiHost)";
        // --demo brings its own settings, so an explicit --config with it is refused.
        QTest::newRow("demo with settings") << QStringList{"--demo", "--config", "x.ini"} << 2 << "leave out --config";
    }

    void badOptionsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QProcess app;
        start(app, arguments);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitCode(), exitCode);
        // DotMatchesEverything lets ".*" in the "no settings yet" pattern span the several lines
        // of that message.
        const QRegularExpression expected(message, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expected.match(QString::fromUtf8(app.readAllStandardError())).hasMatch(), qPrintable(message));
    }

    void secondStartBringsTheFirstForward()
    {
        const qsizetype asked = m_service.requests("/action.php").size();
        QProcess first;
        start(first, {"--config", m_service.clientConfigPath()});
        // Waits until first is active before starting second, so second finds it on the bus.
        QTRY_VERIFY_WITH_TIMEOUT(m_service.requests("/action.php").size() > asked, 20000);

        QProcess second;
        start(second, {"--config", m_service.clientConfigPath(), "--form", "phone"});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // second hands over, exits with 0 and says its own --form was not used.
        QVERIFY(second.readAllStandardError().contains("--form is ignored"));
        // The first one was called on the bus and is still there.
        QByteArray said;
        // Standard error arrives in pieces, so it is accumulated in said until the whole line is
        // there.
        QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardError()).contains("asked to bring the window forward"),
                                 10000);
        QCOMPARE(first.state(), QProcess::Running);
        // Other settings are another deployment: that start runs beside it.
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(m_service.clientConfigPath(), elsewhere.filePath("other.ini")));
        QProcess other;
        start(other, {"--config", elsewhere.filePath("other.ini")});
        // first made one request after asked, so a further one belongs to other.
        QTRY_VERIFY_WITH_TIMEOUT(m_service.requests("/action.php").size() > asked + 1, 20000);
        QCOMPARE(other.state(), QProcess::Running);

        // second has already finished; both remaining instances must quit on terminate with code
        // 0.
        for (QProcess *app : {&first, &other}) {
            app->terminate();
            QVERIFY(app->waitForFinished(10000));
            QCOMPARE(app->exitCode(), 0);
        }
    }

private:
    // Starts without waiting; each caller decides whether to wait for start or finish.
    void start(QProcess &app, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The XDG directories point into m_home, so the program does not touch the user's own
        // config and state, and all instances in this run share them.
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_STATE_HOME", m_home.filePath("state"));
        env.remove("BRANTELL_CONFIG");
        app.setProcessEnvironment(env);
        app.start(BRANTELL_PROGRAM, arguments);
    }

    QTemporaryDir m_home;
    DemoService m_service;
};

QTEST_GUILESS_MAIN(TstBrantellProcess)
#include "tst_brantellprocess.moc"
