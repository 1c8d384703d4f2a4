/*
 * Tests CrashReporter end to end. A crash_child process installs the reporter on a directory and
 * then dies. A CrashReporter on the same directory finds the .crash report, the test checks its
 * format, and the report is delivered to a LocalCollector whose URL is stored in the shared
 * Settings. Other cases write report files directly to test three things: retry after a refused or
 * failed delivery, no sending without a key or collector URL, and pruning to kMaxKeptReports.
 * init() clears Settings before each case because the collector URL lives there.
 */
#include "LocalCollector.h"

#include "platform/analytics/CrashReporter.h"
#include "platform/foundation/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kApiKey = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstCrashReporter : public QObject {
    Q_OBJECT
private slots:
    void init() { Settings::sharedSettings().clear(); }

    void crashLeavesReportThatNextStartDelivers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("signalLine");
        QTest::newRow("null write") << "segv" << "signal: 11 SIGSEGV";
        QTest::newRow("abort") << "abort" << "signal: 6 SIGABRT";
        QTest::newRow("division by zero") << "fpe" << "signal: 8 SIGFPE";
        // One report, written by one of them, not two interleaved in one file.
        QTest::newRow("two threads at once") << "threads" << "signal: 11 SIGSEGV";
    }

    void crashLeavesReportThatNextStartDelivers()
    {
        QFETCH(QString, how);
        QFETCH(QString, signalLine);
        QTemporaryDir dir;
        const QString reports = dir.filePath("state/crashes");
        crashChild(reports, how);
        // A QVERIFY or QCOMPARE inside crashChild only returns from that helper, so the failure
        // must be checked here to stop this test.
        if (QTest::currentTestFailed())
            return;

        CrashReporter reporter(reports);
        const QStringList pending = reporter.pendingReports();
        // Exactly one .crash file is expected, even in the two-thread row.
        QCOMPARE(pending.size(), 1);
        QVERIFY(pending.first().endsWith(".crash"));
        const QByteArray report = readAll(pending.first());
        // The signal line must be the very first line of the report; the report text is printed if
        // the check fails.
        QVERIFY2(report.startsWith(signalLine.toUtf8() + '\n'), report.constData());
        QCOMPARE(report.count("signal: "), 1);
        QCOMPARE(report.count("backtrace:\n"), 1);
        QVERIFY2(report.contains("\nversion: Brantell 1.0.0 (1)\n"), report.constData());
        // At least a few frames: the handler, the crashing code, main.
        const QByteArray backtrace = report.mid(report.indexOf("backtrace:\n") + 11);
        QVERIFY2(backtrace.count('\n') >= 3, report.constData());
        QVERIFY(QDir(reports).entryList({"*.tmp"}, QDir::Files).isEmpty());

        LocalCollector collector;
        QVERIFY(collector.listen());
        // The URL is set after the reporter is built, and delivery still has to use it.
        Settings::sharedSettings().setValue(SettingKey::CrashCollectorUrl,
                                            collector.url("/crash/reports").toString());
        QSignalSpy delivered(&reporter, &CrashReporter::reportDelivered);
        QSignalSpy finished(&reporter, &CrashReporter::sendingFinished);
        reporter.start(kApiKey);
        // Waits up to 5 s for sendingFinished; only then are the request and the delivered count
        // checked.
        QVERIFY(finished.wait(5000));

        QCOMPARE(collector.requests.size(), 1);
        const LocalCollector::Request &request = collector.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/crash/reports")); // the key is not in the URL
        QCOMPARE(request.headers.value("x-api-key"), kApiKey.toUtf8());
        // The body must be the report bytes, unchanged.
        QCOMPARE(request.body, report);
        QCOMPARE(delivered.size(), 1);
        // A delivered report is removed from the directory.
        QVERIFY(reporter.pendingReports().isEmpty());
    }

    void reportStaysUntilCollectorAccepts_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::newRow("collector not listening") << true;
        QTest::newRow("collector answers 500") << false;
    }

    void reportStaysUntilCollectorAccepts()
    {
        QFETCH(bool, refuses);
        QTemporaryDir dir;
        writeReport(dir.path(), "100-1.crash", "first");
        writeReport(dir.path(), "200-2.crash", "second");
        LocalCollector collector;
        QVERIFY(collector.listen());
        collector.status = 500;
        // Both rows answer with 500; the "not listening" row also closes the server so that the
        // connection is refused instead.
        if (refuses)
            collector.close();
        Settings::sharedSettings().setValue(SettingKey::CrashCollectorUrl,
                                            collector.url("/crash/reports").toString());

        CrashReporter reporter(dir.path());
        QSignalSpy finished(&reporter, &CrashReporter::sendingFinished);
        reporter.sendPendingReports(kApiKey);
        QVERIFY(finished.wait(5000));
        // Both reports must remain after the failed attempt.
        QCOMPARE(reporter.pendingReports().size(), 2);
        QVERIFY(collector.requests.size() <= 1); // gave up at the first refusal

        collector.status = 200;
        // Reopens on the port kept after close(), so the URL already in Settings still points at
        // the collector.
        if (refuses)
            QVERIFY(collector.listen(collector.port()));
        // Clearing the list makes the counts below cover only the second attempt.
        collector.requests.clear();
        reporter.sendPendingReports(kApiKey);
        QVERIFY(finished.wait(5000));
        QCOMPARE(collector.requests.size(), 2);
        QCOMPARE(collector.requests.at(0).body, QByteArray("first")); // oldest first
        QCOMPARE(collector.requests.at(1).body, QByteArray("second"));
        QVERIFY(reporter.pendingReports().isEmpty());
    }

    void nothingIsSentWithoutKeyOrCollector()
    {
        QTemporaryDir dir;
        writeReport(dir.path(), "100-1.crash", "report");
        LocalCollector collector;
        QVERIFY(collector.listen());
        CrashReporter reporter(dir.path());
        QSignalSpy finished(&reporter, &CrashReporter::sendingFinished);

        reporter.sendPendingReports(kApiKey); // no collector setting
        // When nothing can be sent, sendingFinished is emitted during the call itself, so no wait
        // is needed.
        QCOMPARE(finished.size(), 1);
        Settings::sharedSettings().setValue(SettingKey::CrashCollectorUrl,
                                            collector.url("/crash/reports").toString());
        reporter.sendPendingReports(QString()); // no key
        QCOMPARE(finished.size(), 2);
        QVERIFY(collector.requests.isEmpty());
        QCOMPARE(reporter.pendingReports().size(), 1);
    }

    void onlyTheNewestReportsAreKept()
    {
        QTemporaryDir dir;
        // Writes kMaxKeptReports + 3 files named from 1000-1.crash upward. The three lowest, 1000
        // to 1002, are expected to be pruned, which leaves 1003 first.
        for (int i = 0; i < CrashReporter::kMaxKeptReports + 3; ++i)
            writeReport(dir.path(), QString("%1-1.crash").arg(1000 + i), "r");
        CrashReporter reporter(dir.path());
        QSignalSpy finished(&reporter, &CrashReporter::sendingFinished);
        reporter.sendPendingReports(kApiKey); // no collector: only the pruning happens
        const QStringList kept = reporter.pendingReports();
        QCOMPARE(kept.size(), CrashReporter::kMaxKeptReports);
        QVERIFY(kept.first().endsWith("1003-1.crash"));
    }

private:
    static void crashChild(const QString &reports, const QString &how)
    {
        QProcess child;
        // CRASH_CHILD is a build-time macro holding the child program's path. The reports
        // directory and the way to crash are passed as its two arguments.
        child.start(QStringLiteral(CRASH_CHILD), {reports, how});
        QVERIFY(child.waitForFinished(30000));
        // CrashExit means the child died from a signal; if no crash happened, its main would
        // return 3 and this check would fail.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    static void writeReport(const QString &dir, const QString &name, const QByteArray &text)
    {
        QFile f(dir + '/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The QFile closes and flushes when it goes out of scope, before any reporter reads the
        // file.
        f.write(text);
    }
};

QTEST_GUILESS_MAIN(TstCrashReporter)
#include "tst_crashreporter.moc"
