#include "support/AccessibilityBus.h"
#include "support/DemoService.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The built application read through AT-SPI alone, as a screen reader reads it: a D-Bus session
// of the test's own with the accessibility bus in it, an X server, the application with Qt's
// AT-SPI bridge on, and screenreader.py finding controls by name, pressing them, typing into
// fields and reading an alert, in each form.
// Skips only when the accessibility bus cannot start here (its own words say why).
class TstScreenReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        QVERIFY2(!xvfb.isEmpty(), "Xvfb is not installed (scripts/setup.sh installs it)");
        switch (m_a11y.start()) {
        case AccessibilityBus::Start::Running:
            break;
        case AccessibilityBus::Start::Missing:
            QSKIP(qPrintable(m_a11y.errorString()));
        case AccessibilityBus::Start::Failed:
            QFAIL(qPrintable(m_a11y.errorString()));
        }
        // -displayfd 1: the display number comes on the standard output once clients may connect.
        m_x.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        QVERIFY(m_x.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(m_x.canReadLine() || m_x.state() != QProcess::Running, 20000);
        const QString display = QString::fromLocal8Bit(m_x.readLine()).trimmed();
        QVERIFY2(!display.isEmpty(), qPrintable("Xvfb does not start: " + QString::fromLocal8Bit(m_x.readAllStandardError())));
        m_env = m_a11y.environment();
        m_env.insert("DISPLAY", ":" + display);
        m_env.remove("WAYLAND_DISPLAY");
    }

    void cleanupTestCase()
    {
        AccessibilityBus::stop(m_x);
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

        QString said;
        const bool passed = m_a11y.runReader({"walk", "--pid", QString::number(app.processId()), "--form", form},
                                             150000, &said);
        const bool appRan = app.state() == QProcess::Running;
        ::kill(pid_t(app.processId()), SIGTERM);
        app.waitForFinished(10000);
        const QString appOutput = QString::fromLocal8Bit(app.readAll()).right(2000);
        QVERIFY2(appRan, qPrintable("the application ended early:\n" + appOutput));
        QVERIFY2(passed, qPrintable(said + "\n--- application:\n" + appOutput));
        qInfo().noquote() << said.trimmed();
    }

private:
    QTemporaryDir m_home;
    AccessibilityBus m_a11y;
    QProcess m_x;
    QProcessEnvironment m_env;
};

QTEST_GUILESS_MAIN(TstScreenReader)
#include "tst_screenreader.moc"
