/*
 * Checks DeviceScanner three ways: how single host[:port] entries parse, how listed receivers are
 * reported when no bus daemon can be reached, and discovery through avahi inside private network,
 * mount and pid namespaces. Recorder collects the scanner's online and offline callbacks. The
 * avahi test writes configs from fixture files into a temporary directory, runs a namespace script
 * under unshare, and waits for the receiver's "listening on" line. It then scans for exactly one
 * advertised device, stops the receiver through the script's stdin, and expects that device to go
 * offline.
 */
#include "platform/cast/DeviceScanner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
// Keeps each callback's device in arrival order, one list per direction.
struct Recorder : DeviceScannerListener {
    QList<CastDevice> online, offline;
    void deviceDidComeOnline(const CastDevice &device) override { online << device; }
    void deviceDidGoOffline(const CastDevice &device) override { offline << device; }
};

// Reads a file from the test data directory; a missing file yields an empty string.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(CAST_TEST_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Fails if the file cannot be opened or nothing is written, so empty fixture text also fails the
// QVERIFY that wraps it.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}
} // namespace

class TestCastDiscovery : public QObject {
    Q_OBJECT
private slots:
    void listedEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // A host without a port gets 8009; port 0, ports above 65535, URLs and user info are all
        // rejected.
        QTest::newRow("host:port") << "192.168.1.20:8009" << true << "192.168.1.20" << 8009;
        QTest::newRow("host only") << "tv.example" << true << "tv.example" << 8009;
        QTest::newRow("IPv6") << "[::1]:9000" << true << "::1" << 9000;
        QTest::newRow("port 0") << "tv:0" << false << "" << 0;
        QTest::newRow("port too big") << "tv:70000" << false << "" << 0;
        QTest::newRow("a URL") << "http://tv:8009/x" << false << "" << 0;
        QTest::newRow("user info") << "me@tv:8009" << false << "" << 0;
        QTest::newRow("empty") << "" << false << "" << 0;
    }

    void listedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, valid);
        const std::optional<CastDevice> device = DeviceScanner::deviceFromEntry(entry);
        QCOMPARE(device.has_value(), valid);
        if (!valid)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(device->host, host);
        QCOMPARE(int(device->port), port);
        // The friendly name of a listed entry is the entry text exactly as given.
        QCOMPARE(device->friendlyName, entry);
    }

    void listedReceiversWithoutADaemon()
    {
        QTemporaryDir dir;
        DeviceScanner scanner;
        Recorder recorder;
        scanner.addListener(&recorder);
        // Of the three entries, nonsense:0 is dropped, which is why exactly two devices are
        // expected.
        scanner.setListedReceivers(DeviceScanner::entriesFromSetting(QStringLiteral("127.0.0.1:8009, tv:9 nonsense:0")));
        // Points at a socket path that is never created in the empty directory, so no daemon
        // answers.
        scanner.setBusAddress(QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        scanner.startScan();
        // Checked right after startScan without waiting: listed receivers are reported
        // synchronously, in listed order.
        QCOMPARE(scanner.devices().size(), 2);
        QCOMPARE(scanner.devices().at(0).host, QStringLiteral("127.0.0.1"));
        QCOMPARE(scanner.devices().at(1).port, quint16(9));
        QCOMPARE(recorder.online.size(), 2);
    }

    void avahiInAPrivateNetworkNamespace()
    {
        for (const char *tool : {"unshare", "ip", "dbus-daemon", "dbus-send", "avahi-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
                && QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(QLatin1String(tool))));
        }
        // The test is skipped, not failed, when not running as real root.
        if (geteuid() != 0)
            QSKIP("avahi-daemon must own its runtime directory as real root; in a user namespace it cannot");

        QTemporaryDir dir;
        // Replaces @DIR@ in the bus config with the temporary directory's path.
        QVERIFY(writeFile(dir.filePath("bus.conf"), fixture("discovery-bus.conf").replace("@DIR@", dir.path())));
        QVERIFY(writeFile(dir.filePath("avahi.conf"), fixture("discovery-avahi.conf")));

        QProcess ns;
        ns.setProcessChannelMode(QProcess::MergedChannels);
        // Puts the sbin directories ahead of the inherited PATH, so ip and the daemons are found
        // even when the user's PATH leaves them out.
        QStringList path = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), qEnvironmentVariable("PATH")};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), path.join(QLatin1Char(':')));
        ns.setProcessEnvironment(env);
        // --fork with --kill-child makes unshare's child die when unshare does. The script
        // receives the working directory and the receiver binary's path.
        ns.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("--pid"),
                                             QStringLiteral("--fork"), QStringLiteral("--kill-child"), QStringLiteral("sh"),
                                             QStringLiteral(CAST_TEST_DIR "/discovery-namespace.sh"), dir.path(), QStringLiteral(CAST_RECEIVER_PATH)});
        QVERIFY(ns.waitForStarted());
        QByteArray output;
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch match;
        // Each poll appends new output and re-matches it, and it stops once the listening line
        // appears or the process has exited.
        QTRY_VERIFY_WITH_TIMEOUT((output += ns.readAll(), match = listening.match(QString::fromUtf8(output)),
                                  match.hasMatch() || ns.state() == QProcess::NotRunning),
                                 30000);
        // An exit without the listening line means the namespaces could not be set up; the
        // captured output goes into the skip message.
        if (!match.hasMatch())
            QSKIP(qPrintable(QStringLiteral("the namespace could not be made: ") + QString::fromUtf8(output).trimmed()));
        QVERIFY2(output.contains("advertised as Test Kitchen"), output.constData());

        DeviceScanner scanner;
        Recorder recorder;
        scanner.addListener(&recorder);
        scanner.setListedReceivers({});
        scanner.setBusAddress(QStringLiteral("unix:path=") + dir.filePath("bus"));
        scanner.startScan();
        QTRY_COMPARE_WITH_TIMEOUT(scanner.devices().size(), 1, 20000);
        const CastDevice device = scanner.devices().at(0);
        QCOMPARE(device.friendlyName, QStringLiteral("Test Kitchen"));
        QCOMPARE(device.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(int(device.port), match.captured(1).toInt());
        // The scanner's device id for an avahi-found receiver is expected to be 32 characters
        // long.
        QCOMPARE(device.deviceId.size(), 32);

        // Sends the script a line on its stdin asking it to stop the receiver; the advertisement
        // going away should reach the scanner as one offline callback.
        ns.write("stop receiver\n");
        QTRY_COMPARE_WITH_TIMEOUT(recorder.offline.size(), 1, 20000);
        QVERIFY(scanner.devices().isEmpty());
        scanner.stopScan();
        ns.closeWriteChannel();
        QVERIFY(ns.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestCastDiscovery)
#include "tst_castdiscovery.moc"
