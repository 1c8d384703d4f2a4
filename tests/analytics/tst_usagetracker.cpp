/*
 * Tests UsageTracker against a LocalCollector listening on a local port: hits are queued in a file
 * with one hit per line, sent by POST as a JSON batch of tracking queries, and dropped from the
 * queue once the collector accepts them. Each test builds its trackers through config(), which
 * points the queue at a temporary file and replaces the clock with m_now so timestamps and ages
 * are exact. init removes that file, resets the clock and clears the settings. useCollector stores
 * the collector's address in the shared settings, from which the tracker takes its destination;
 * the helpers turn requests and queued hits back into labels for comparing order and contents.
 */
#include "LocalCollector.h"

#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Seconds in a day, used to move m_now forward to age queued hits.
constexpr qint64 kDay = 24 * 3600;

// The tracking queries of one bulk request, each parsed.
QList<QUrlQuery> hitsOf(const LocalCollector::Request &request)
{
    QList<QUrlQuery> hits;
    // The expected body is a JSON object whose "requests" array holds one query string per hit; a
    // body that does not parse yields an empty list instead of an error.
    const QJsonArray queries = QJsonDocument::fromJson(request.body).object().value("requests").toArray();
    for (const QJsonValue &q : queries)
        hits.append(QUrlQuery(q.toString().mid(1))); // drop the leading "?"
    return hits;
}

// Events are named by their e_n item and page views by action_name; full decoding turns encoded
// characters such as & and spaces back into the tracked text.
QStringList labelsOf(const QList<LocalCollector::Request> &requests)
{
    QStringList labels;
    for (const auto &r : requests)
        for (const QUrlQuery &hit : hitsOf(r))
            labels.append(hit.hasQueryItem("e_n") ? hit.queryItemValue("e_n", QUrl::FullyDecoded)
                                                  : hit.queryItemValue("action_name", QUrl::FullyDecoded));
    return labels;
}

// The queue-side counterpart: an event gives its label and a page view its path, so both sides
// compare as equal lists.
QStringList labelsOf(const QList<TrackerHit> &hits)
{
    QStringList labels;
    for (const TrackerHit &h : hits)
        labels.append(h.kind == TrackerHit::Kind::Event ? h.label : h.path);
    return labels;
}
} // namespace

class TstUsageTracker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        UserDefaults::standardUserDefaults().setFileName(m_dir.filePath("defaults.ini"));
    }

    // Removing the queue file gives every test and data row an empty starting queue, and the fixed
    // time makes the cdt and age checks exact.
    void init()
    {
        QFile::remove(queueFile());
        m_now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
        // Cleared so that a collector address stored by an earlier test is not used.
        Settings::sharedSettings().clear();
    }

    void backlogIsDeliveredInOrderOnceCollectorIsBack_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::newRow("collector not listening") << true;
        QTest::newRow("collector answers 503") << false;
    }

    void backlogIsDeliveredInOrderOnceCollectorIsBack()
    {
        QFETCH(bool, refuses);
        LocalCollector collector;
        QVERIFY(collector.listen());
        // Two ways of being down: no listener on the port at all, or a listener that answers 503.
        if (refuses)
            collector.close();
        else
            collector.status = 503;
        useCollector(collector);

        UsageTracker tracker(config());
        QSignalSpy finished(&tracker, &UsageTracker::dispatchFinished);
        tracker.trackEvent("ButtonClicked_iPad", "Login-Credentials", "Site-id=46 Login-Credentials", -1);
        tracker.trackPageView("/brantell_iPad Launched");
        tracker.trackEvent("LoadMore_iPad", "Load_More", "Site-id=46 Load_More", -1);
        // Hits are tracked before start; nothing calls dispatch here, yet the spy sees a dispatch
        // finish, so starting sends the backlog.
        tracker.start("BR-000001", 1);

        QVERIFY(finished.wait(5000));
        // The failure is reported as false and all three hits stay queued.
        QCOMPARE(finished.takeFirst().value(0).toBool(), false);
        QCOMPARE(tracker.queuedHits().size(), 3);
        // Tracked while the collector is down, this fourth hit has to join the retry.
        tracker.trackEvent("ButtonClicked_iPad", "View_Favorites", "Site-id=46 View_Favorites", -1);

        collector.requests.clear();
        collector.status = 200;
        if (refuses)
            QVERIFY(collector.listen(collector.port()));
        // No dispatch call here: the tracker retries on its own, and the test waits until its
        // queue is empty.
        QTRY_VERIFY_WITH_TIMEOUT(tracker.queuedHits().isEmpty(), 5000);
        QCOMPARE(labelsOf(collector.requests),
                 QStringList({"Site-id=46 Login-Credentials", "/brantell_iPad Launched",
                              "Site-id=46 Load_More", "Site-id=46 View_Favorites"}));
        // All four hits, including the one tracked after the failure, arrive in a single request
        // in the order they were tracked.
        QCOMPARE(collector.requests.size(), 1);
        QVERIFY(!tracker.dispatch()); // nothing left that could be sent twice
    }

    void batchCarriesTheTrackingQueries()
    {
        LocalCollector collector;
        QVERIFY(collector.listen());
        useCollector(collector);
        UsageTracker tracker(config());
        QVERIFY(!tracker.dispatch()); // not started
        tracker.start("BR-123456", 0);
        QVERIFY(!tracker.dispatch()); // nothing queued
        // The & and = inside the label would split a query item if left unencoded; the fully
        // decoded e_n below must still be the whole text.
        tracker.trackEvent("ButtonClicked_iPhone", "Search_Text", "Site-id=46 Entered-Text= a&b=c Search_Text", -1);
        tracker.trackPageView("/brantell_iPhone Launched");

        QSignalSpy finished(&tracker, &UsageTracker::dispatchFinished);
        QVERIFY(tracker.dispatch());
        QVERIFY(finished.wait(5000));
        QCOMPARE(collector.requests.size(), 1);
        const LocalCollector::Request &request = collector.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/analytics/collect"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));

        const QList<QUrlQuery> hits = hitsOf(request);
        QCOMPARE(hits.size(), 2);
        const QUrlQuery &event = hits.at(0);
        QCOMPARE(event.queryItemValue("idsite"), QString("BR-123456"));
        QCOMPARE(event.queryItemValue("rec"), QString("1"));
        // cdt is the injected clock's time in seconds since the epoch, not the wall clock.
        QCOMPARE(event.queryItemValue("cdt"), QString::number(m_now.toSecsSinceEpoch()));
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(event.queryItemValue("_id")).hasMatch());
        QCOMPARE(event.queryItemValue("e_c"), QString("ButtonClicked_iPhone"));
        QCOMPARE(event.queryItemValue("e_a"), QString("Search_Text"));
        QCOMPARE(event.queryItemValue("e_n", QUrl::FullyDecoded),
                 QString("Site-id=46 Entered-Text= a&b=c Search_Text"));
        // The event value travels as text, so -1 arrives as "-1".
        QCOMPARE(event.queryItemValue("e_v"), QString("-1"));
        QCOMPARE(hits.at(1).queryItemValue("action_name", QUrl::FullyDecoded),
                 QString("/brantell_iPhone Launched"));
        // A page view carries action_name but none of the event items.
        QVERIFY(!hits.at(1).hasQueryItem("e_c"));
        QCOMPARE(hits.at(1).queryItemValue("_id"), event.queryItemValue("_id"));
    }

    void noSecondBatchWhileOneIsInFlight()
    {
        LocalCollector collector;
        QVERIFY(collector.listen());
        // With hold set the collector does not answer until release(), which keeps the first batch
        // in flight.
        collector.hold = true;
        useCollector(collector);
        UsageTracker tracker(config());
        tracker.start("BR-000001", 0);
        tracker.trackEvent("c", "a", "first", -1);
        tracker.trackEvent("c", "a", "second", -1);
        QVERIFY(tracker.dispatch());
        // Waiting until the request has arrived makes sure the batch is really in flight before
        // the next step.
        QTRY_COMPARE_WITH_TIMEOUT(collector.requests.size(), 1, 5000);

        tracker.trackEvent("c", "a", "third", -1);
        // A second dispatch is refused while the first has no answer yet.
        QVERIFY(!tracker.dispatch());
        QCOMPARE(tracker.queuedHits().size(), 3); // nothing leaves before the answer

        collector.release();
        // The hit tracked during the flight goes in the next batch, right after the answer.
        QTRY_VERIFY_WITH_TIMEOUT(tracker.queuedHits().isEmpty(), 5000);
        // Two requests: the held batch of two, then the third hit on its own.
        QCOMPARE(collector.requests.size(), 2);
        QCOMPARE(labelsOf(collector.requests), QStringList({"first", "second", "third"}));
    }

    void backlogIsSentInBatches()
    {
        LocalCollector collector;
        QVERIFY(collector.listen());
        useCollector(collector);
        UsageTracker::Config c = config();
        // With two hits per batch, five hits need three requests: 2, 2 and 1.
        c.batchSize = 2;
        UsageTracker tracker(c);
        for (int i = 1; i <= 5; ++i)
            tracker.trackEvent("c", "a", QString("e%1").arg(i), -1);
        tracker.start("BR-000001", 0);
        // A single dispatch call is enough; the tracker keeps sending batches until the queue is
        // empty.
        QVERIFY(tracker.dispatch());
        QTRY_VERIFY_WITH_TIMEOUT(tracker.queuedHits().isEmpty(), 5000);
        QCOMPARE(collector.requests.size(), 3);
        QCOMPARE(labelsOf(collector.requests), QStringList({"e1", "e2", "e3", "e4", "e5"}));
    }

    void queueSurvivesRestart()
    {
        {
            // Settings were cleared in init and the tracker is never started, so these hits only
            // reach the file before the tracker is destroyed at the end of the block.
            UsageTracker tracker(config());
            tracker.trackEvent("c", "a", "e1", -1);
            tracker.trackPageView("/p");
            tracker.trackEvent("c", "a", "e2", -1);
        }
        LocalCollector collector;
        QVERIFY(collector.listen());
        useCollector(collector);
        {
            // The second tracker reloads the hits in their order and appends e3 after them.
            UsageTracker tracker(config());
            QCOMPARE(labelsOf(tracker.queuedHits()), QStringList({"e1", "/p", "e2"}));
            tracker.trackEvent("c", "a", "e3", -1);
            tracker.start("BR-000001", 0);
            QVERIFY(tracker.dispatch());
            QTRY_VERIFY_WITH_TIMEOUT(tracker.queuedHits().isEmpty(), 5000);
        }
        QCOMPARE(labelsOf(collector.requests), QStringList({"e1", "/p", "e2", "e3"}));
        UsageTracker afterDelivery(config());
        QVERIFY(afterDelivery.queuedHits().isEmpty()); // acknowledged hits are gone from the file too
    }

    void queueIsCappedBySize()
    {
        UsageTracker::Config c = config();
        // Three entries at most: five tracked hits drop the oldest two, e1 and e2.
        c.maxEntries = 3;
        {
            UsageTracker tracker(c);
            for (int i = 1; i <= 5; ++i)
                tracker.trackEvent("c", "a", QString("e%1").arg(i), -1);
            QCOMPARE(labelsOf(tracker.queuedHits()), QStringList({"e3", "e4", "e5"}));
        }
        // A fresh tracker reading the same file finds the same three, so the cap is applied to the
        // file as well.
        QCOMPARE(labelsOf(UsageTracker(c).queuedHits()), QStringList({"e3", "e4", "e5"}));
    }

    // A full queue drops its oldest hit for every new one; whatever the file holds, a reload
    // finds exactly the newest hits, before and after a delivered batch.
    void fullQueueReloadsTheNewestHits()
    {
        UsageTracker::Config c = config();
        c.maxEntries = 3;
        UsageTracker tracker(c);
        for (int i = 1; i <= 40; ++i) {
            tracker.trackEvent("c", "a", QString("e%1").arg(i), -1);
            const QStringList newest = labelsOf(tracker.queuedHits());
            // A second tracker reads the file after every hit, so the file has to hold the newest
            // hits at each step, not only at the end; after e5 it reloads e3, e4 and e5.
            QCOMPARE(labelsOf(UsageTracker(c).queuedHits()), newest);
        }
        // After 40 hits only the last three remain.
        QCOMPARE(labelsOf(tracker.queuedHits()), QStringList({"e38", "e39", "e40"}));
    }

    // Service strings of any length go into labels: each hit and the whole file stay small,
    // the newest hits are the ones kept, and the file is the user's alone.
    void queueIsCappedInBytes()
    {
        ::umask(022);
        UsageTracker::Config c = config();
        // The whole queue file may take at most 4096 bytes.
        c.maxBytes = 4096;
        {
            UsageTracker tracker(c);
            // A 5000-character category and a 100000-character label are cut rather than rejected,
            // so the hit is still queued.
            tracker.trackEvent(QString(5000, 'c'), "a", QString(100000, 'x'), 1);
            tracker.trackPageView(QString(100000, '/'));
            QCOMPARE(tracker.queuedHits().first().label.size(), TrackerHit::kMaxTextLength);
            QCOMPARE(tracker.queuedHits().first().category.size(), TrackerHit::kMaxTextLength);
            QCOMPARE(tracker.queuedHits().last().path.size(), TrackerHit::kMaxTextLength);
            // A hundred hits of more than 150 characters each are far more than 4096 bytes,
            // forcing older hits out.
            for (int i = 1; i <= 100; ++i)
                tracker.trackEvent("c", "a", QString("e%1 ").arg(i) + QString(150, 'y'), -1);
            QVERIFY(QFileInfo(queueFile()).size() <= c.maxBytes);
            // The byte cap must still leave room for more than five hits, with the newest, e100,
            // at the end.
            QVERIFY(tracker.queuedHits().size() > 5);
            QVERIFY(tracker.queuedHits().last().label.startsWith("e100 "));
        }
        UsageTracker reloaded(c);
        QVERIFY(reloaded.queuedHits().last().label.startsWith("e100 "));
        // With umask 022 a plain new file would be readable by group and others; these checks need
        // every group and other bit cleared on the queue file and its directory.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(queueFile()).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(queueFile()).absolutePath()).permissions() & others,
                 QFileDevice::Permissions());
    }

    void queueIsCappedByAge()
    {
        LocalCollector collector;
        QVERIFY(collector.listen());
        useCollector(collector);
        {
            UsageTracker tracker(config());
            tracker.trackEvent("c", "a", "old", -1);
            // "old" is stamped at the starting time; the clock then moves 20 days before "recent"
            // is tracked.
            m_now = m_now.addSecs(20 * kDay);
            tracker.trackEvent("c", "a", "recent", -1);
        }
        m_now = m_now.addSecs(11 * kDay); // "old" is now 31 days old
        UsageTracker tracker(config());
        // On reload "old", at 31 days, is gone while "recent", at 11 days, is kept.
        QCOMPARE(labelsOf(tracker.queuedHits()), QStringList({"recent"}));

        m_now = m_now.addSecs(20 * kDay); // and now "recent" too, while the tracker runs
        tracker.start("BR-000001", 0);
        // With "recent" now 31 days old too, dispatch finds nothing to send and returns false.
        QVERIFY(!tracker.dispatch());
        QVERIFY(tracker.queuedHits().isEmpty());
        QVERIFY(collector.requests.isEmpty());
    }

    void damagedQueueLinesAreSkipped()
    {
        {
            UsageTracker tracker(config());
            tracker.trackEvent("c", "a", "e1", -1);
            tracker.trackEvent("c", "a", "e2", -1);
        }
        QFile file(queueFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each hit is one line; splitting on newlines gives the lines to rebuild the file from.
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        // A garbage line in the middle and a last line cut short by a crash.
        const QByteArray torn = lines.at(1).left(lines.at(1).size() / 2);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Layout written: the first hit, a garbage line, the second hit, then half of the second
        // hit without a newline.
        file.write(lines.at(0) + "\n{not json\n" + lines.at(1) + "\n" + torn);
        file.close();
        {
            UsageTracker tracker(config());
            // Only complete, valid lines load, so the torn copy of e2 adds nothing.
            QCOMPARE(labelsOf(tracker.queuedHits()), QStringList({"e1", "e2"}));
            tracker.trackEvent("c", "a", "e3", -1);
        }
        // e3, tracked after the torn tail, must reload as its own hit and not be merged with the
        // cut-off text.
        QCOMPARE(labelsOf(UsageTracker(config()).queuedHits()), QStringList({"e1", "e2", "e3"}));
    }

private:
    // The queue sits in a subdirectory that nothing in the test creates, so the tracker has to
    // make it.
    QString queueFile() const { return m_dir.filePath("queue/analytics-queue.jsonl"); }

    UsageTracker::Config config()
    {
        UsageTracker::Config c;
        c.queueFile = queueFile();
        // The clock reads m_now on each call, so moving m_now during a test moves the tracker's
        // time.
        c.clock = [this] { return m_now; };
        return c;
    }

    static void useCollector(const LocalCollector &collector)
    {
        // The address is stored as a string under the collector key in the shared settings.
        Settings::sharedSettings().setValue(SettingKey::AnalyticsCollectorUrl,
                                            collector.url("/analytics/collect").toString());
    }

    QTemporaryDir m_dir;
    QDateTime m_now;
};

QTEST_GUILESS_MAIN(TstUsageTracker)
#include "tst_usagetracker.moc"
