/*
 * Exercises VastAdSdk end to end against a local demo service that serves VAST documents, media
 * and HLS playlists, and logs every request it hears. init gives each test a new SDK with its own
 * temporary cache, a 1024×768 parent widget and a URL opener that only records, and marks where
 * the service's request log stands. The helpers then read tracking pings from the part of the log
 * heard since that mark, which keeps tests independent together with cleanup waiting for the
 * pinger to go idle. Delegate event codes are recorded in order, and tests compare sequences of
 * them: 1, 2, 3 for a prefetch, then 5, 7, 8 for a show ending, with 6, 9 and 10 on the failure
 * and expiry paths. The last test checks the HLS live probe on its own, with no service involved.
 */
#include "support/DemoService.h"

#include "platform/adsdk/AdMediaCache.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/HlsLiveProbe.h"
#include "platform/adsdk/TrackingPinger.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The same domain id is sent on every initialisation.
const QString kDomain = QStringLiteral("brantell-demo");

// Keeps every event code and its info string in arrival order, so tests can check order and count;
// it reports no parent view info.
class EventRecorder : public VideoAdSdkDelegate {
public:
    QList<int> codes;
    QStringList infos;
    void adEvent(int, int code, const QString &info) override
    {
        codes << code;
        infos << info;
    }
    bool parentViewInfo(AdViewInfo *) override { return false; }
    int count(int code) const { return int(codes.count(code)); }
};

} // namespace
// Lets the fault table carry DemoService::Fault values in a QFETCH column.
Q_DECLARE_METATYPE(DemoService::Fault)
namespace {

// One tracking request as the service heard it; code holds the query's "reason" item.
struct Ping {
    QString ad, event, code;
};
} // namespace

class TestVastAdSdk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void prefetchesThenPlaysWithEachPingOnceInOrder_data();
    void prefetchesThenPlaysWithEachPingOnceInOrder();
    void skipEndsTheAdAfterTheOffset();
    void skipButtonGrowsWithTheWindow();
    void clickOpensOnlyWebAddressesAndPings();
    void faultsEndAnAcceptedShowInBoundedTime_data();
    void faultsEndAnAcceptedShowInBoundedTime();
    void showWithoutReadyAdFailsAtOnceAndFetchesTheNext();
    void aPrefetchedAdExpires();
    void mediaLargerThanTheCacheIsRefused();
    void anAdEndsByItsAnnouncedDuration();
    void trackingIsCappedPerEventAndPerAd();
    void aStreamIsLiveWithoutAnEndMarker_data();
    void aStreamIsLiveWithoutAnEndMarker();

private:
    // A path beginning with "http" is used as it is; anything else is resolved against the demo
    // service.
    bool initialise(const QString &adServerPath, double storageUnits = 3.0);
    QList<Ping> pings() const;
    bool pinged(const QString &event) const;
    // What the service heard since this test began, under a path prefix.
    QList<QJsonObject> requestsSinceStart(const QString &pathPrefix) const;

    std::unique_ptr<DemoService> m_service;
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<VastAdSdk> m_sdk;
    std::unique_ptr<QWidget> m_parent;
    EventRecorder m_events;
    // Length of the service's request log when the test began; earlier entries belong to other
    // tests.
    int m_logStart = 0;
    // Addresses the SDK asked to open, recorded instead of opened.
    QList<QUrl> m_opened;
};

void TestVastAdSdk::initTestCase()
{
    m_service = std::make_unique<DemoService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
}

void TestVastAdSdk::init()
{
    // Taken before anything in this test can send a request.
    m_logStart = int(m_service->requests().size());
    // A fault set by an earlier row must not carry over into this one.
    m_service->clearFaults();
    // A new cache directory per test, so no media cached by an earlier test can make an ad ready.
    m_cacheDir = std::make_unique<QTemporaryDir>();
    m_sdk = std::make_unique<VastAdSdk>(m_cacheDir->path());
    m_opened.clear();
    // Returning true reports the opening as successful without leaving the test.
    m_sdk->setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    m_events = EventRecorder();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(1024, 768);
    m_parent->show();
    AdSdkError error;
    // The SDK shows ads over this widget, so it must be set before any show.
    QVERIFY(m_sdk->setParentView(m_parent.get(), nullptr, &error));
}

void TestVastAdSdk::cleanup()
{
    // The SDK goes before the widget it was given as parent.
    m_sdk.reset();
    m_parent.reset();
    QTRY_VERIFY(TrackingPinger::isIdle()); // no ping of this test lands in the next one
}

bool TestVastAdSdk::initialise(const QString &adServerPath, double storageUnits)
{
    AdSdkParams params;
    params.adServerUrl = adServerPath.startsWith(QLatin1String("http")) ? adServerPath
                                                                         : m_service->url(adServerPath).toString();
    params.domainId = kDomain;
    params.storageSizeMb = storageUnits;
    AdSdkError error;
    return m_sdk->initialise(params, &m_events, &error);
}

QList<QJsonObject> TestVastAdSdk::requestsSinceStart(const QString &pathPrefix) const
{
    QList<QJsonObject> out;
    const QList<QJsonObject> all = m_service->requests();
    // Starts at m_logStart and keeps only paths with the prefix, so a prefix such as "/ads/vast"
    // also matches its subpaths.
    for (int i = m_logStart; i < all.size(); ++i)
        if (all.at(i).value(QLatin1String("path")).toString().startsWith(pathPrefix))
            out << all.at(i);
    return out;
}

QList<Ping> TestVastAdSdk::pings() const
{
    QList<Ping> out;
    for (const QJsonObject &entry : requestsSinceStart(QStringLiteral("/ads/track"))) {
        // The logged path includes the query string, so it is parsed as a URL to read the ad,
        // event and reason items.
        const QUrlQuery query(QUrl(entry.value(QLatin1String("path")).toString()).query());
        out << Ping{query.queryItemValue("ad"), query.queryItemValue("event"), query.queryItemValue("reason")};
    }
    return out;
}

bool TestVastAdSdk::pinged(const QString &event) const
{
    const QList<Ping> all = pings();
    // True if any ping since the test began carries this event name.
    return std::any_of(all.cbegin(), all.cend(), [&event](const Ping &p) { return p.event == event; });
}

void TestVastAdSdk::prefetchesThenPlaysWithEachPingOnceInOrder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("wrappers");
    QTest::newRow("inline") << "/ads/vast" << 0;
    QTest::newRow("wrapper chain of 3") << "/ads/vast/wrapper?depth=3" << 3;
    // Depth 5 is the deepest chain accepted; the "six wrappers" fault row expects error 302
    // instead.
    QTest::newRow("wrapper chain of 5, the most followed") << "/ads/vast/wrapper?depth=5" << 5;
}

void TestVastAdSdk::prefetchesThenPlaysWithEachPingOnceInOrder()
{
    QFETCH(QString, path);
    QFETCH(int, wrappers);
    QVERIFY(initialise(path));
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);
    QTRY_COMPARE(m_events.codes, (QList<int>{1, 2, 3}));
    // Prefetching alone must send no tracking at all.
    QVERIFY(requestsSinceStart("/ads/track").isEmpty()); // nothing is told before the ad shows

    AdSdkError error;
    QVERIFY(m_sdk->showAd(1, &error));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(8), 15000);
    // Only the first six codes are compared, since the next prefetch adds more after the
    // completion.
    QCOMPARE(m_events.codes.mid(0, 6), (QList<int>{1, 2, 3, 5, 7, 8}));
    QCOMPARE(m_events.infos.at(5), QStringLiteral("completed"));

    // The order the ad server heard them in, each (ad, event) once.
    const int perAd = wrappers + 1;
    // Each wrapper and the inline ad report impression, start and complete, while the quartiles
    // are sent once; depth 3 gives 4 + 4 + 3 + 4 = 15 pings.
    QStringList expected;
    for (int i = 0; i < perAd; ++i)
        expected << "impression";
    for (int i = 0; i < perAd; ++i)
        expected << "start";
    expected << "firstQuartile" << "midpoint" << "thirdQuartile";
    for (int i = 0; i < perAd; ++i)
        expected << "complete";
    QStringList heard;
    QSet<QString> distinct;
    // Polled, since pings are sent asynchronously and may still be arriving after code 8.
    QTRY_COMPARE_WITH_TIMEOUT(pings().size(), expected.size(), 5000);
    for (const Ping &p : pings()) {
        heard << p.event;
        distinct.insert(p.ad + "/" + p.event);
    }
    QCOMPARE(heard, expected);
    // As many distinct ad/event pairs as pings means that no pair was sent twice.
    QCOMPARE(distinct.size(), expected.size());
    // The next ad is fetched after this one.
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);
}

void TestVastAdSdk::skipEndsTheAdAfterTheOffset()
{
    QVERIFY(initialise("/ads/vast/skippable"));
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);
    AdSdkError error;
    QVERIFY(m_sdk->showAd(1, &error));
    QPointer<AdPlaybackView> view = m_sdk->playbackView();
    QVERIFY(view);
    // The button is owned by the playback view, so it is only used while the view exists.
    QPushButton *skip = view->skipButton();
    QVERIFY(skip->isVisible());
    QVERIFY(!skip->isEnabled()); // not before the offset
    QTRY_VERIFY_WITH_TIMEOUT(skip->isEnabled(), 8000);
    QCOMPARE(skip->text(), QStringLiteral("Skip Ad"));
    skip->click();
    QTRY_VERIFY(m_events.codes.contains(8));
    // The info of the completion event says how the ad ended, here "skipped" rather than
    // "completed".
    QCOMPARE(m_events.infos.at(m_events.codes.indexOf(8)), QStringLiteral("skipped"));
    // The QPointer turns null once the view is deleted.
    QTRY_VERIFY(!view); // gone from the parent view
    QTRY_VERIFY_WITH_TIMEOUT(pinged("skip"), 5000);
    QStringList events;
    for (const Ping &p : pings())
        events << p.event;
    QCOMPARE(events.count("skip"), 1);
    // A skipped ad must not also be reported as complete.
    QCOMPARE(events.count("complete"), 0);
    QCOMPARE(events.first(), QStringLiteral("impression"));
}

void TestVastAdSdk::skipButtonGrowsWithTheWindow()
{
    Window window(QSizeF(1024, 768));
    window.makeKeyAndVisible();
    // A playback view built directly on a window, with no SDK or VAST involved, only to measure
    // its skip button.
    auto *view = new AdPlaybackView(m_service->url("/media/clip1.mp4"), 5, 10, &window);
    view->show();
    const QRect small = view->skipButton()->geometry();
    window.resize(1536, 1152);
    // Resizing to 1.5 times the 1024×768 base size should give a point scale of 1.5.
    QTRY_COMPARE(window.pointScale(), 1.5);
    // A slack of 2 pixels allows for rounding of the scaled height.
    QTRY_VERIFY2(qAbs(view->skipButton()->height() - small.height() * 1.5) <= 2,
                 qPrintable(QStringLiteral("%1 → %2").arg(small.height()).arg(view->skipButton()->height())));
    const QRect large = view->skipButton()->geometry();
    QCOMPARE(view->skipButton()->font().pixelSize(), 21);
    // Still in the corner, at the zoomed margins.
    QCOMPARE(window.width() - large.right() - 1, 24);
    QCOMPARE(window.height() - large.bottom() - 1, 36);
    delete view;
}

void TestVastAdSdk::clickOpensOnlyWebAddressesAndPings()
{
    QVERIFY(initialise("/ads/vast"));
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);
    AdSdkError error;
    QVERIFY(m_sdk->showAd(1, &error));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(7), 8000);
    QVERIFY(!m_sdk->playbackView()->skipButton()->isVisible()); // this ad has no skip offset
    // A left click inside the playing ad opens the ad's click-through address, here the service
    // root.
    QTest::mouseClick(m_sdk->playbackView(), Qt::LeftButton, {}, QPoint(200, 200));
    // Exactly one address must have been opened.
    QCOMPARE(m_opened, QList<QUrl>{m_service->url("/")});
    QTRY_VERIFY_WITH_TIMEOUT(pinged("click"), 5000);
}

void TestVastAdSdk::faultsEndAnAcceptedShowInBoundedTime_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<DemoService::Fault>("fault");
    QTest::addColumn<int>("event");     // 6 absent or 9 error, before the completion
    QTest::addColumn<QString>("errorCode"); // the code an Error ping carries, empty: no ping
    // A default Fault has an empty path, which means no fault is set for the row.
    const DemoService::Fault none;
    QTest::newRow("no ad") << "/ads/vast/no-ad" << none << 6 << "";
    QTest::newRow("no playable media") << "/ads/vast/no-media" << none << 6 << "403";
    QTest::newRow("media 404") << "/ads/vast/broken-media" << none << 9 << "401";
    QTest::newRow("media not a video") << "/ads/vast/not-video" << none << 9 << "403";
    QTest::newRow("media stalls") << "/ads/vast/stalled-media" << none << 9 << "402";
    QTest::newRow("malformed XML") << "/ads/vast/malformed" << none << 9 << "";
    QTest::newRow("entities") << "/ads/vast/entity" << none << 9 << "";
    QTest::newRow("HTML") << "/ads/vast/html" << none << 9 << "";
    // A live stream is refused with error code 202 rather than played.
    QTest::newRow("live stream") << "/ads/vast/live" << none << 9 << "202";
    // Told before it plays: a verdict at the first frame would come late, or never.
    QTest::newRow("live stream, first segment late")
        << "/ads/vast/live" << DemoService::Fault{.path = "/media/hls/segment0.ts", .delayMs = 6000} << 9 << "202";
    QTest::newRow("wrapper loop") << "/ads/vast/wrapper-loop" << none << 9 << "302";
    QTest::newRow("six wrappers") << "/ads/vast/wrapper?depth=6" << none << 9 << "302";
    // The service answers the VAST request with status 500.
    QTest::newRow("server 500") << "/ads/vast" << DemoService::Fault{.path = "/ads/vast", .status = 500} << 9 << "";
    QTest::newRow("server 404") << "/ads/vast/nothing-here" << none << 9 << "";
    // The VAST answer is delayed by 9 s, so the show must give up before it arrives.
    QTest::newRow("server too slow") << "/ads/vast" << DemoService::Fault{.path = "/ads/vast", .delayMs = 9000} << 9 << "";
    // An address with no demo service behind it.
    QTest::newRow("server down") << "http://127.0.0.1:9/ads/vast" << none << 9 << "";
}

void TestVastAdSdk::faultsEndAnAcceptedShowInBoundedTime()
{
    QFETCH(QString, path);
    QFETCH(DemoService::Fault, fault);
    QFETCH(int, event);
    QFETCH(QString, errorCode);
    // Only rows whose fault names a path set one on the service.
    if (!fault.path.isEmpty())
        QVERIFY(m_service->setFault(fault));
    QVERIFY(initialise(path));
    // The tap comes while the prefetch is still under way: the show waits for it, boundedly.
    AdSdkError error;
    QVERIFY(m_sdk->initAd(1, &error));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_sdk->showAd(1, &error));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(8), 8000);
    // The completion must arrive within the SDK's show wait plus a 1500 ms margin, whatever the
    // fault.
    QVERIFY2(clock.elapsed() < VastAdSdk::kShowWaitMs + 1500, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(event), 8000);
    QVERIFY(!m_events.codes.contains(7)); // nothing played
    QCOMPARE(m_events.count(8), 1);
    // The failure event must come before the completion, not after it.
    QCOMPARE(m_events.codes.indexOf(event) < m_events.codes.indexOf(8), true);
    if (!errorCode.isEmpty()) {
        // Where the row names an error code, the first ping must be an error ping carrying it.
        QTRY_VERIFY_WITH_TIMEOUT(!pings().isEmpty(), 5000);
        QCOMPARE(pings().first().event, QStringLiteral("error"));
        QCOMPARE(pings().first().code, errorCode);
    }
    // On every fault row any ping sent must be an error ping, never impression or start.
    for (const Ping &p : pings())
        QCOMPARE(p.event, QStringLiteral("error"));
}

void TestVastAdSdk::showWithoutReadyAdFailsAtOnceAndFetchesTheNext()
{
    QVERIFY(initialise("/ads/vast/no-ad"));
    // Code 6 shows that the no-ad answer was received.
    QTRY_VERIFY(m_events.codes.contains(6));
    // Counts the VAST fetches so far, so the extra fetch caused by the failed show can be seen.
    const int fetches = int(requestsSinceStart("/ads/vast").size());
    AdSdkError error;
    // With nothing ready the show fails synchronously, and the error must carry a description.
    QVERIFY(!m_sdk->showAd(1, &error));
    QVERIFY(!error.description.isEmpty());
    QTRY_COMPARE(int(requestsSinceStart("/ads/vast").size()), fetches + 1);
}

void TestVastAdSdk::aPrefetchedAdExpires()
{
    // Shortened so the prefetched ad expires within the test.
    m_sdk->setExpiryMs(300);
    QVERIFY(initialise("/ads/vast"));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(10), 10000);
    QVERIFY(!m_sdk->isAdReady());
    // Expiry must be the very next event after the ready event 3.
    QCOMPARE(m_events.codes.indexOf(10), m_events.codes.indexOf(3) + 1);
}

void TestVastAdSdk::mediaLargerThanTheCacheIsRefused()
{
    QVERIFY(initialise("/ads/vast", 0.001)); // about 10 KiB; the clip is larger
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(9), 10000);
    QVERIFY(!m_sdk->isAdReady());
    // The refused media must leave no file behind in the cache.
    QVERIFY(QDir(m_cacheDir->path()).entryList(QDir::Files).isEmpty());
}


void TestVastAdSdk::anAdEndsByItsAnnouncedDuration()
{
    QVERIFY(initialise("/ads/vast/overrun")); // announces 0.2 s, its clip plays 3 s
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);
    AdSdkError error;
    QVERIFY(m_sdk->showAd(1, &error));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(7), 8000);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(8), 8000);
    // The bound adds 200 ms of announced duration, the view's grace time and a 2500 ms margin.
    QVERIFY2(clock.elapsed() < 200 + AdPlaybackView::kOverrunGraceMs + 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_events.count(8), 1);
    // An error event must be reported before the single completion.
    QVERIFY(m_events.codes.indexOf(9) >= 0 && m_events.codes.indexOf(9) < m_events.codes.indexOf(8));
    QTRY_VERIFY_WITH_TIMEOUT(pinged("error"), 5000);
    for (const Ping &p : pings())
        QVERIFY2(p.event != "complete", "an ad cut short is not complete");
    // The last ping carries code 202.
    QCOMPARE(pings().last().code, QStringLiteral("202"));
}

void TestVastAdSdk::trackingIsCappedPerEventAndPerAd()
{
    QVERIFY(initialise("/ads/vast/many-trackers")); // every address listed 40 times
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);
    AdSdkError error;
    QVERIFY(m_sdk->showAd(1, &error));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.codes.contains(8), 15000);
    // Counting starts only once the pinger is idle, so no capped ping is still in flight.
    QTRY_VERIFY_WITH_TIMEOUT(TrackingPinger::isIdle(), 10000);
    QMap<QString, int> perEvent;
    for (const Ping &p : pings())
        ++perEvent[p.event];
    // The total across all events must be exactly the per-ad cap.
    QCOMPARE(int(pings().size()), VastAdSdk::kMaxPingsPerAd);
    for (auto it = perEvent.cbegin(); it != perEvent.cend(); ++it)
        QVERIFY2(it.value() <= VastAdSdk::kMaxPingsPerEvent, qPrintable(it.key()));
    // With 40 listed, impressions alone reach the per-event cap.
    QCOMPARE(perEvent.value("impression"), VastAdSdk::kMaxPingsPerEvent);
}

void TestVastAdSdk::aStreamIsLiveWithoutAnEndMarker_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<int>("verdict"); // 1 live, 0 ends, -1 undecided
    QTest::addColumn<QString>("variant");
    // Two 2-second segments with no end marker.
    const QByteArray segments = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nsegment0.ts\n#EXTINF:2.0,\nsegment1.ts\n";
    QTest::newRow("media, no end marker") << segments << 1 << "";
    QTest::newRow("media with end marker") << segments + "#EXT-X-ENDLIST\n" << 0 << "";
    // The end marker must also be found when lines end in CRLF.
    QTest::newRow("CRLF lines, end marker") << QByteArray(segments + "#EXT-X-ENDLIST\n").replace("\n", "\r\n") << 0 << "";
    QTest::newRow("master: first variant")
        << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2000000\nhigh/index.m3u8\n")
        << -1 << "http://ads.test/hls/low/index.m3u8";
    // Holds a segment tag but no playlist header, so no verdict is given.
    QTest::newRow("not a playlist") << QByteArray("<html>#EXTINF</html>") << -1 << "";
    QTest::newRow("header only") << QByteArray("#EXTM3U\n") << -1 << "";
}

void TestVastAdSdk::aStreamIsLiveWithoutAnEndMarker()
{
    QFETCH(QByteArray, playlist);
    QFETCH(int, verdict);
    QFETCH(QString, variant);
    QUrl named;
    // named is only filled for a master playlist; the other rows expect it to stay empty.
    const std::optional<bool> live = HlsLiveProbe::isLive(playlist, QUrl("http://ads.test/hls/master.m3u8"), &named);
    // Maps the optional result onto the table's encoding: true 1, false 0, none -1.
    QCOMPARE(live ? int(*live) : -1, verdict);
    QCOMPARE(named.toString(), variant);
}

QTEST_MAIN(TestVastAdSdk)
#include "tst_vastadsdk.moc"
