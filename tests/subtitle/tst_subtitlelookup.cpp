/*
 * Checks the track's timestamp lookup against a plain linear scan, then the track selection and
 * language bookkeeping of a movie subtitle. framesOf numbers every frame by its list position, so
 * the sequence id that indexedLookup returns can be compared directly with the index that
 * linearLookup returns. The table rows pin down edge cases: closed bounds, touching, gapped,
 * overlapping, inverted and NaN intervals. Two seeded random tests compare the index with the scan
 * over thousands of times, and one checks that the index follows frames that are added or
 * replaced.
 */
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleTrack.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {

using Interval = QPair<double, double>;

// Each frame's id and text are frames.size() at the moment it is appended, so ids run 0, 1, 2… in
// list order; {{1,2},{2,3}} gives frames 0 and 1 with texts "0" and "1".
QList<SFSubtitleFrame> framesOf(const QList<Interval> &intervals)
{
    QList<SFSubtitleFrame> frames;
    for (const Interval &interval : intervals)
        frames.append(SFSubtitleFrame(qint32(frames.size()), interval.first, interval.second,
                                      SFFrameData(SFAttributedString(QString::number(frames.size())))));
    return frames;
}

// The reference: the first frame in list order whose closed interval holds t.
int linearLookup(const QList<SFSubtitleFrame> &frames, double t)
{
    for (int i = 0; i < frames.size(); ++i) {
        // Both comparisons are false when t or a bound is NaN, and they cannot both hold when the
        // start lies after the end, so such frames never match here.
        if (frames[i].startTime() <= t && t <= frames[i].endTime())
            return i;
    }
    // -1 means no frame holds t, the same value indexedLookup gives for a null frame.
    return -1;
}

int indexedLookup(const SFSubtitleTrack &track, double t)
{
    const SFSubtitleFrame *frame = track.subtitleFrameForTimestamp(t);
    // The seqId equals the list index only for tracks built by framesOf; a frame added with id 7
    // comes back as 7.
    return frame ? frame->seqId() : -1;
}

// One frame from 1 to 2 s, so a lookup at 1.5 finds it and one at 3 finds nothing.
std::shared_ptr<SFSubtitleTrack> trackWithText(const QString &text, const QString &language)
{
    return std::make_shared<SFSubtitleTrack>(
        QList<SFSubtitleFrame>{SFSubtitleFrame(1, 1, 2, SFFrameData(SFAttributedString(text)))},
        language);
}

} // namespace

class TstSubtitleLookup : public QObject {
    Q_OBJECT
private slots:
    void frameForTime_data();
    void frameForTime();
    void indexAgreesWithLinearScan_data();
    void indexAgreesWithLinearScan();
    void indexAgreesInTimeOrder();
    void indexFollowsChangedFrames();
    void activeTrack();
    void languageCodeLivesInTrackInfo();
};

void TstSubtitleLookup::frameForTime_data()
{
    QTest::addColumn<QList<Interval>>("intervals");
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("frame");

    // The frames share the bound 2, and bounds are closed, so the earlier frame wins at 2 and only
    // the later one holds 3.
    const QList<Interval> touching{{1, 2}, {2, 3}};
    QTest::newRow("time equal to the end") << touching << 3.0 << 1;
    QTest::newRow("time equal to the start") << touching << 1.0 << 0;
    QTest::newRow("touching frames: the earlier one") << touching << 2.0 << 0;
    QTest::newRow("before every frame") << touching << 0.5 << -1;
    QTest::newRow("after every frame") << touching << 3.0001 << -1;
    const QList<Interval> gap{{1, 2}, {4, 5}};
    QTest::newRow("gap between frames") << gap << 3.0 << -1;
    // At 6.5 all three frames hold t and list order picks 0. At 12 and at 2.0 only {1, 20} holds
    // t, so the answer is 1.
    const QList<Interval> overlapping{{5, 10}, {1, 20}, {6, 7}};
    QTest::newRow("overlap: first in list order") << overlapping << 6.5 << 0;
    QTest::newRow("overlap: later frame where the first ends") << overlapping << 12.0 << 1;
    QTest::newRow("unsorted: earlier time later in the list") << overlapping << 2.0 << 1;
    // {5, 1} cannot hold 3, so the row expects the second frame, {0, 10}.
    const QList<Interval> inverted{{5, 1}, {0, 10}};
    QTest::newRow("end before start never matches") << inverted << 3.0 << 1;
    QTest::newRow("point frame") << QList<Interval>{{4, 4}} << 4.0 << 0;
    QTest::newRow("NaN time") << touching << std::nan("") << -1;
    // The NaN start makes frame 0 unmatchable, so 2.0 falls to {0, 3}.
    QTest::newRow("NaN bound never matches") << QList<Interval>{{std::nan(""), 3}, {0, 3}} << 2.0 << 1;
    QTest::newRow("no frames") << QList<Interval>() << 0.0 << -1;
}

void TstSubtitleLookup::frameForTime()
{
    QFETCH(QList<Interval>, intervals);
    QFETCH(double, time);
    QFETCH(int, frame);
    const SFSubtitleTrack track(framesOf(intervals));
    QCOMPARE(indexedLookup(track, time), frame);
}

void TstSubtitleLookup::indexAgreesWithLinearScan_data()
{
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<int>("timeRange"); // small ranges make many shared bounds and overlaps
    QTest::newRow("dense overlaps") << 300 << 40;
    QTest::newRow("sparse") << 2000 << 100000;
}

void TstSubtitleLookup::indexAgreesWithLinearScan()
{
    QFETCH(int, frameCount);
    QFETCH(int, timeRange);
    // Seeding with frameCount gives each row its own fixed sequence.
    QRandomGenerator random(frameCount); // fixed seed: a failure can be replayed
    QList<Interval> intervals;
    for (int i = 0; i < frameCount; ++i) {
        const double start = random.bounded(timeRange) / 2.0;
        // The length is bounded(timeRange / 4 + 1) / 2 - 1, so it can be negative. For timeRange
        // 40 it runs from -1 to 4, which mixes inverted intervals in with normal ones.
        intervals.append({start, start + random.bounded(timeRange / 4 + 1) / 2.0 - 1});
    }
    const QList<SFSubtitleFrame> frames = framesOf(intervals);
    const SFSubtitleTrack track(frames);
    for (int i = 0; i < 5000; ++i) {
        // Times step by 0.5 from -2 up to (timeRange + 9) / 2 - 2, which is 22.5 for timeRange 40.
        // Every third time is shifted by 0.25 so that it falls between the half-second bounds.
        const double t = random.bounded(timeRange + 10) / 2.0 - 2 + (i % 3 == 0 ? 0.25 : 0);
        QCOMPARE(indexedLookup(track, t), linearLookup(frames, t));
    }
}

// Files in time order take the index's shortcut to each frame's bounds; touching frames, gaps,
// point frames and a frame out of order on the way must not lead it astray.
void TstSubtitleLookup::indexAgreesInTimeOrder()
{
    QRandomGenerator random(7);
    QList<Interval> intervals;
    double end = 0;
    for (int i = 0; i < 500; ++i) {
        // Each start is 0, 0.5 or 1 s after the previous end, and each length is 0 to 1.5 s, so
        // point frames occur too.
        const double start = end + random.bounded(3) / 2.0; // 0 makes a touching frame
        end = start + random.bounded(4) / 2.0;
        // At i = 50, 147, 244, 341 and 438, the frame is moved to half its start with length 1,
        // well before its neighbours.
        intervals.append(i % 97 == 50 ? Interval{start / 2, start / 2 + 1} : Interval{start, end});
    }
    const QList<SFSubtitleFrame> frames = framesOf(intervals);
    const SFSubtitleTrack track(frames);
    // Quarter steps from -1 to end + 1 hit every bound, including the halved starts, and the
    // points between them.
    for (double t = -1; t <= end + 1; t += 0.25)
        QCOMPARE(indexedLookup(track, t), linearLookup(frames, t));
}

void TstSubtitleLookup::indexFollowsChangedFrames()
{
    SFSubtitleTrack track(framesOf({{1, 2}}));
    QCOMPARE(indexedLookup(track, 5), -1);
    // A frame covering 4–6 s with id 7 must be found at once at 5, so the index cannot be stale
    // after an add.
    track.addSubtitleFrame(SFSubtitleFrame(7, 4, 6, SFFrameData()));
    QCOMPARE(indexedLookup(track, 5), 7);
    // Replacing every frame with one ending at 1 must drop the frame added before it.
    track.setSubtitleFrames(framesOf({{0, 1}}));
    QCOMPARE(indexedLookup(track, 5), -1);
}

void TstSubtitleLookup::activeTrack()
{
    SFMovieSubtitle subtitle({trackWithText("first", "en"), trackWithText("second", "fr")});
    QCOMPARE(subtitle.trackCount(), 2);
    // Neither track is active until one is selected.
    QVERIFY(!subtitle.activeTrack());
    QVERIFY(!subtitle.renderDataOfFrameAtTime(1.5)); // no active track, nothing at any time

    subtitle.setActiveTrackAtIndex(1);
    QCOMPARE(subtitle.renderDataOfFrameAtTime(1.5)->description(), QStringLiteral("second"));
    // Index 2 and index -1 are both out of range for two tracks, so the second track stays active.
    subtitle.setActiveTrackAtIndex(2); // out of range: unchanged
    subtitle.setActiveTrackAtIndex(-1);
    QCOMPARE(subtitle.activeTrack(), subtitle.subtitleTracks().at(1).get());
    // Time 3 lies after the active track's only frame, which runs from 1 to 2.
    QVERIFY(!subtitle.renderDataOfFrameAtTime(3));

    // Adding a track keeps the selection at index 1.
    subtitle.addTracks({trackWithText("third", "de")});
    QCOMPARE(subtitle.trackCount(), 3);
    QCOMPARE(subtitle.activeTrack(), subtitle.subtitleTracks().at(1).get());
}

void TstSubtitleLookup::languageCodeLivesInTrackInfo()
{
    SFSubtitleTrack track({}, QStringLiteral("ko"));
    QCOMPARE(track.trackInfo().value("language").toString(), QStringLiteral("ko"));
    // An empty code removes the "language" key instead of storing an empty value.
    track.setLanguageCode(QString());
    QVERIFY(!track.trackInfo().contains("language"));
    QCOMPARE(track.startOffset(), 0.0);
}

QTEST_GUILESS_MAIN(TstSubtitleLookup)
#include "tst_subtitlelookup.moc"
