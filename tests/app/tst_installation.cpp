/*
 * initTestCase installs the app and demo components from the build directory named by
 * BRANTELL_BINARY_DIR into one temporary prefix, and every later test inspects that prefix. The
 * tests check that installed files exist and that each icon size is a real image. They also check
 * that the desktop validators, when present, accept the entry and metadata. Finally, the installed
 * binary must run its demo with no environment variable leading back to the build or sources.
 */
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// `cmake --install` into a temporary prefix: the files a desktop expects where it looks for
// them, valid for its own checkers, and an installed application that finds its data and its
// demo service there.
class TstInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        // Both components go into one prefix, since the installed app finds its demo service
        // there.
        for (const char *component : {"app", "demo"}) {
            QProcess install;
            install.start(QStringLiteral(CMAKE_COMMAND), {"--install", qEnvironmentVariable("BRANTELL_BINARY_DIR"),
                                                          "--prefix", m_prefix.path(), "--component", component});
            QVERIFY(install.waitForFinished(60000));
            // A failing install's standard error becomes the failure message.
            QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        }
    }

    void filesAreWhereTheDesktopLooks_data()
    {
        QTest::addColumn<QString>("path");
        // Each path is its own data row named by the path, so a missing file is reported by name.
        for (const char *path : {"bin/brantell", "share/applications/org.brantell.Brantell.desktop",
                                 "share/metainfo/org.brantell.Brantell.metainfo.xml",
                                 "share/icons/hicolor/scalable/apps/org.brantell.Brantell.svg",
                                 "share/brantell/ConfigurationFile.plist", "share/brantell/images/AppIcon.svg",
                                 "share/brantell/fonts/TitilliumWeb_400Regular.ttf",
                                 "share/doc/brantell/copyright", "libexec/brantell/demo-service",
                                 "libexec/brantell/cast-receiver", "share/brantell/demo/catalog/channels.json",
                                 "share/brantell/demo/media/clip1.mp4"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void filesAreWhereTheDesktopLooks()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(m_prefix.filePath(path)), qPrintable(path));
    }

    void iconSizesAreDrawn()
    {
        // One PNG per size under hicolor/NxN; %1 appears twice so both dimensions take the size,
        // e.g. 48x48.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(m_prefix.filePath(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/org.brantell.Brantell.png").arg(size)));
            QCOMPARE(icon.size(), QSize(size, size));
            // A fully opaque centre pixel shows the image holds a drawing, not an empty
            // transparent canvas.
            QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() == 255); // drawn, not blank
        }
    }

    void desktopCheckersAccept_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("desktop entry") << QStringList{
            "desktop-file-validate", m_prefix.filePath("share/applications/org.brantell.Brantell.desktop")};
        QTest::newRow("AppStream") << QStringList{
            "appstreamcli", "validate", "--no-net", m_prefix.filePath("share/metainfo/org.brantell.Brantell.metainfo.xml")};
    }

    void desktopCheckersAccept()
    {
        QFETCH(QStringList, command);
        // An absent validator skips the row instead of failing it.
        if (QStandardPaths::findExecutable(command.first()).isEmpty())
            QSKIP("checker not installed (scripts/setup.sh installs it)");
        QProcess checker;
        checker.start(command.first(), command.mid(1));
        QVERIFY(checker.waitForFinished(30000));
        // Validators may report on either stream, so both become the message.
        QVERIFY2(checker.exitCode() == 0, (checker.readAllStandardOutput() + checker.readAllStandardError()).constData());
    }

    void installedAppStartsWithTheDemoService()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_STATE_HOME", home.filePath("state"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        // Nothing may lead it back to the sources.
        for (const char *variable : {"BRANTELL_CONFIG", "BRANTELL_ASSETS_DIR", "BRANTELL_RESOURCES",
                                     "BRANTELL_SOURCE_DIR", "BRANTELL_BINARY_DIR"})
            env.remove(variable);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(m_prefix.filePath("bin/brantell"), {"--demo"});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        QByteArray said;
        // The app prints its demo service's request log path inside "(request log: …)"; the
        // capture takes the path up to the closing parenthesis.
        static const QRegularExpression logLine(QStringLiteral("request log: (\\S+)\\)"));
        QString requestLog;
        // Standard error is accumulated in said and matched again on each poll until the path
        // appears.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(requestLog = logLine.match(QString::fromLocal8Bit(said += app.readAllStandardError())).captured(1)).isEmpty(),
            20000);
        // The demo service runs from the prefix and answers the first page of a row.
        const auto firstPageAsked = [&requestLog] {
            QFile log(requestLog);
            // Reopened on each poll; true once the service has logged a teasers request.
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("/browse/teasers.php");
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstPageAsked(), 30000);
        said += app.readAllStandardError();
        // The font warning must not appear, showing the font was found among the installed files.
        QVERIFY2(!said.contains("Titillium Web not found"), said.constData());
        // The prefix path shows up in the output only when the demo service was started from the
        // installed files.
        QVERIFY2(said.contains(m_prefix.path().toLocal8Bit()), said.constData()); // its own service

        app.terminate();
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitCode(), 0);
        // The demo service ended with it and took its files along.
        QVERIFY(!QFileInfo::exists(requestLog));
    }

private:
    QTemporaryDir m_prefix;
};

QTEST_GUILESS_MAIN(TstInstallation)
#include "tst_installation.moc"
