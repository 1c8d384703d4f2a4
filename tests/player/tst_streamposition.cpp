#include "player/SFStreamPositionTracker.h"

#include <QtTest>
#include <cmath>

// The live-stream position the player cannot tell: where a seek resumes, how the position
// counts on once the reloaded stream plays, and what another address forgets.
class TstStreamPosition : public QObject {
    Q_OBJECT
private slots:
    void seekResumesAtTheSegmentStart_data()
    {
        QTest::addColumn<int>("targetDuration");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("offset");
        QTest::newRow("37.9 reloads at 30") << 10 << 37.9 << 30.0;
        QTest::newRow("9.99 restarts at 0") << 10 << 9.99 << 0.0;
        QTest::newRow("a segment start stays") << 10 << 20.0 << 20.0;
        QTest::newRow("two-second segments") << 2 << 3.9 << 2.0;
        QTest::newRow("no segment length: ten seconds") << 0 << 25.0 << 20.0;
        QTest::newRow("beyond 32 bits") << 10 << 5e9 + 7 << 5e9;
        QTest::newRow("not a number") << 10 << std::nan("") << 0.0;
        QTest::newRow("infinite") << 10 << HUGE_VAL << 0.0;
    }
    void seekResumesAtTheSegmentStart()
    {
        QFETCH(int, targetDuration);
        QFETCH(double, target);
        QFETCH(double, offset);
        SFStreamPositionTracker tracker;
        tracker.setTargetDuration(targetDuration);
        QCOMPARE(tracker.seekTo(target), offset);
        QVERIFY(tracker.isSeeking());
        // Until the reloaded stream plays, the position is the segment start.
        QCOMPARE(tracker.position(0), offset);
    }

    void positionCountsOnFromTheReloadedStart()
    {
        SFStreamPositionTracker tracker;
        tracker.setTargetDuration(2);
        tracker.contentLoaded(QUrl("http://127.0.0.1/live.m3u8"));
        QVERIFY(!tracker.startCounting(1.0)); // no seek waits: nothing to count from
        tracker.seekTo(3.9);
        tracker.contentLoaded(QUrl("http://127.0.0.1/live.m3u8")); // the seek reloads the same address
        const std::optional<double> pending = tracker.takePendingSeek();
        QVERIFY(pending);
        QCOMPARE(*pending, 2.0 + double(0.1f));
        QVERIFY(!tracker.takePendingSeek()); // once
        QVERIFY(tracker.startCounting(2.1));
        QVERIFY(!tracker.isSeeking());
        QCOMPARE(tracker.position(3.6), 3.5);
    }

    void anotherAddressStartsAtZero()
    {
        SFStreamPositionTracker tracker;
        tracker.contentLoaded(QUrl("http://127.0.0.1/a.m3u8"));
        tracker.seekTo(45);
        tracker.startCounting(40.1);
        tracker.contentLoaded(QUrl("http://127.0.0.1/b.m3u8"));
        QVERIFY(!tracker.isSeeking());
        QVERIFY(!tracker.takePendingSeek());
        QCOMPARE(tracker.position(1.5), 1.5);
    }
};

QTEST_GUILESS_MAIN(TstStreamPosition)
#include "tst_streamposition.moc"
