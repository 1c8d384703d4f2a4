/*
 * Runs the channel pager without a window against the fixture's demo service, recording what it
 * tells a listener and which requests reach the service. initTestCase fetches the channel
 * categories once and builds one pager that the tests share in order. So each test starts from the
 * channel and rows the previous one left, and init only clears the listener counters and any
 * service fault. allRowsLoaded is the usual wait: every section has its item loaded and the
 * download queue is empty. The last test builds its own pager and listener, so its overlay check
 * starts clean.
 */
#include "BrowseFixture.h"

#include "browse/VelChannelPager.h"
#include "browse/VelChannelPagerListener.h"
#include "model/RecipeTeaser.h"
#include "model/VelQueueOperations.h"
#include "service/VelNetworkManager.h"

namespace {

// The screen side of the pager: what it was told, in order.
class Listener : public VelChannelPagerListener {
public:
    // Listener calls in arrival order, as strings such as "replaced, top" or "loaded 2".
    QStringList events;
    // The answer to pagerScreenVisible; a test sets it false to play a screen hidden under
    // another.
    bool visible = true;
    int progressShown = 0;
    int progressHidden = 0;
    bool overlay = false; // the full-window progress overlay
    void pagerSectionsReplaced(bool scrollToTop) override
    {
        events << (scrollToTop ? "replaced, top" : "replaced");
    }
    void pagerSectionLoaded(int section) override { events << QString("loaded %1").arg(section); }
    void pagerPageAppended(const IndexPath &) override {}
    void pagerShowProgress() override
    {
        ++progressShown;
        overlay = true;
    }
    void pagerHideProgress() override
    {
        ++progressHidden;
        overlay = false;
    }
    bool pagerScreenVisible() override { return visible; }
};

// Catches the channel category list from a network manager. Only the success callback is
// overridden, so without a successful answer the list stays empty and initTestCase times out.
class ChannelList : public QObject, public VelNetworkManagerDelegate {
public:
    QVariantList channels;
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType) override { channels = data.toList(); }
};

} // namespace

// The browsing engine without a window, against the demo service: which pages it asks, in
// which order, what it keeps, and what it drops.
class TstChannelPager : public QObject {
    Q_OBJECT

    BrowseFixture f;
    Listener listener;
    std::unique_ptr<VelChannelPager> pager;

    ChannelItemPtr item(int section) { return pager->itemsForChannel().at(section).channelItem; }
    // Operations waiting or running in the pager's download queue.
    int queued() { return pager->pendingOperations().downloadOperationsQueue()->operationCount(); }
    bool allRowsLoaded()
    {
        const VelBrowseSectionList sections = pager->itemsForChannel();
        // An empty list counts as not loaded, so a wait cannot pass before the channel's sections
        // exist.
        if (sections.isEmpty())
            return false;
        for (const VelBrowseSection &section : sections) {
            if (!section.channelItem || !section.channelItem->didLoadItems)
                return false;
        }
        // Rows can be marked loaded while a later page is still queued, so both conditions must
        // hold.
        return queued() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        ChannelList list;
        auto *manager = new VelNetworkManager;
        manager->setDelegate(&list);
        manager->requestForChannelCategories();
        // Wait for the asynchronous delegate callback before handing the list to the pager, which
        // must then see four channel names.
        QTRY_VERIFY_WITH_TIMEOUT(!list.channels.isEmpty(), 10000);
        pager = std::make_unique<VelChannelPager>(&listener);
        pager->setChannels(list.channels);
        QCOMPARE(pager->channelNames().size(), 4);
    }
    void init()
    {
        listener.events.clear();
        listener.progressShown = listener.progressHidden = 0;
        listener.visible = true;
        QVERIFY(f.service.clearFaults());
    }

    void aChannelAsksItsListThenFirstPagesInSectionOrder()
    {
        pager->selectChannel(0);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        // One list request for the channel, then one teaser request per row.
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=quick").size(), 1);
        QStringList asked;
        for (const QJsonObject &request : f.requestsContaining("/browse/teasers.php?channel=quick"))
            asked << BrowseFixture::query(request).queryItemValue("sub") + " "
                         + BrowseFixture::query(request).queryItemValue("start-index") + "/"
                         + BrowseFixture::query(request).queryItemValue("max-results");
        // First pages in section order: start-index counts pages from 0, and max-results is the
        // page size of 20.
        QCOMPARE(asked, QStringList({"weeknight 0/20", "five 0/20", "breakfast 0/20", "oddities 0/20"}));
        // The queue runs one download at a time, so requests go out one after another.
        QCOMPARE(pager->pendingOperations().downloadOperationsQueue()->maxConcurrentOperationCount(), 1);

        QCOMPARE(item(0)->mParentCategoryName, QString("Quick & Easy"));
        QCOMPARE(item(0)->mCategoryItems->size(), 20);
        // A full page of 20 moves mStartIndex on to the next page, 1.
        QCOMPARE(item(0)->mStartIndex, 1u);
        QVERIFY(!item(0)->didReachLastIndex);
        // Row 1 got 19, a short page, so it is marked ended and its start index stays at 0.
        QCOMPARE(item(1)->mCategoryItems->size(), 19);
        QCOMPARE(item(1)->mStartIndex, 0u);
        QVERIFY(item(1)->didReachLastIndex);
        // The rows shown before go at once; this channel's come with its list.
        QCOMPARE(listener.events,
                 QStringList({"replaced", "replaced", "loaded 0", "loaded 1", "loaded 2", "loaded 3"}));
        // The overlay went up while asking and came down after.
        QVERIFY(listener.progressShown > 0);
        QVERIFY(listener.progressHidden > 0);
        QVERIFY(pager->pendingOperations().downloadInProgress().isEmpty());
    }

    void nextPageUntilAShortOne()
    {
        // Page 1 brings 20 more for 40 in all, and mStartIndex becomes 2. Page 2 brings only 5 for
        // 45, which ends the row without moving the index.
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(item(0)->mCategoryItems->size(), 40, 10000);
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(item(0)->mCategoryItems->size(), 45, 10000);
        QVERIFY(item(0)->didReachLastIndex);
        QCOMPARE(item(0)->mStartIndex, 2u);
        QCOMPARE(f.pagesOf("quick", "weeknight"), QStringList({"0/20", "1/20", "2/20"}));
        // An ended row asks nothing.
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 1));
        // Neither row 0, now ended, nor row 1, ended from its first page, queued anything.
        QCOMPARE(queued(), 0);
    }

    void otherChannelsComeFromTheCacheTheFirstIsAskedAgain()
    {
        pager->selectChannel(1);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        QCOMPARE(item(0)->mParentCategoryName, QString("Desserts"));
        // After being shown, channel 0's details hold no cached array, while channel 1's do.
        QVERIFY(!pager->allChannelDetails().first().contains(VelChannelPager::kChannelTypeArray));
        QVERIFY(pager->allChannelDetails().at(1).contains(VelChannelPager::kChannelTypeArray));

        // Back on channel 0, its list is asked a second time and its rows restart from first
        // pages, so the 45 items loaded earlier are gone.
        pager->selectChannel(0);
        QTRY_COMPARE_WITH_TIMEOUT(f.requestsContaining("/browse/channel.php?id=quick").size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        QCOMPARE(item(0)->mCategoryItems->size(), 20); // a new list starts with first pages

        listener.events.clear();
        const int before = int(f.service.requests().size());
        pager->selectChannel(1);
        // Channel 1 comes from the cache synchronously: one replace that scrolls to top, with no
        // request and nothing queued.
        QCOMPARE(listener.events, QStringList({"replaced, top"}));
        QCOMPARE(pager->itemsForChannel().size(), 3);
        QCOMPARE(item(0)->mCategoryItems->size(), 20);
        QCOMPARE(queued(), 0);
        QCOMPARE(int(f.service.requests().size()), before);
        // Across all three selections, the Desserts list was asked only once.
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=desserts").size(), 1);
    }

    void answersForRowsNoLongerShownAreDropped()
    {
        pager->selectChannel(2); // World Kitchen
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        const ChannelItemPtr asian = item(2);
        const qsizetype shown = asian->mCategoryItems->size();
        // A one-time fault on the teaser path keeps the next page in flight long enough to switch
        // channel.
        QVERIFY(f.service.setFault({"/browse/teasers.php", 0, 1500, false, false, {}, false, 1}));
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 2));
        // Wait until the asian row's second page has actually been requested.
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("world", "asian").size(), 2, 10000);
        pager->selectChannel(3); // Healthy, while the page is on its way
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        // The late answer is dropped: the row keeps its items and its start index stays at 1.
        QCOMPARE(asian->mCategoryItems->size(), shown);
        QCOMPARE(asian->mStartIndex, 1u);
        // Only Healthy teasers are in the shown sections, so nothing from World Kitchen leaked in.
        for (const VelBrowseSection &section : pager->itemsForChannel()) {
            for (const RecipeTeaserPtr &teaser : *section.teasers())
                QCOMPARE(teaser->mParentCategoryName, QString("Healthy"));
        }
    }

    void aChannelListInFlightIsAskedOnce()
    {
        const int lists = int(f.requestsContaining("/browse/channel.php?id=healthy").size());
        const QString url = pager->allChannelDetails().at(3).value(VelChannelPager::kChannelURL).toString();
        // With the queue suspended, the first request stays queued. So the second call asks for a
        // URL already pending and is not queued again.
        pager->suspendAllOperations();
        pager->getChannelItemsForRowWithURL(url, IndexPath::forRow(3, 0));
        pager->getChannelItemsForRowWithURL(url, IndexPath::forRow(3, 0));
        QCOMPARE(queued(), 1);
        pager->resumeAllOperations();
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 10000);
        // Once resumed, a single list request goes out for both calls.
        QCOMPARE(int(f.requestsContaining("/browse/channel.php?id=healthy").size()), lists + 1);
    }

    void underAnotherScreenRowsAreNotReloaded()
    {
        listener.visible = false;
        pager->selectChannel(0);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        // While hidden, the pager loads rows without telling the listener about each one.
        QVERIFY(listener.events.filter("loaded").isEmpty());
        QCOMPARE(item(0)->mCategoryItems->size(), 20); // the pages still arrived
    }

    // One request per page: a row that comes to rest twice before its page arrived asks once.
    void loadMoreAsksEachPageOnce()
    {
        pager->selectChannel(2); // World Kitchen
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        const ChannelItemPtr row = item(2);
        const qsizetype before = row->mCategoryItems->size();
        const int asked = int(f.pagesOf("world", "asian").size());
        QVERIFY(f.service.setFault({"/browse/teasers.php", 0, 500, false, false, {}, false, 1}));
        // The second call comes while the first page is still pending behind the fault, and adds
        // no request.
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 2));
        pager->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 2));
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 10000);
        QCOMPARE(int(f.pagesOf("world", "asian").size()), asked + 1);
        // One page of 20 arrived, moving mStartIndex from 1 to 2.
        QCOMPARE(row->mCategoryItems->size(), before + 20);
        QCOMPARE(row->mStartIndex, 2u);
        QVERIFY(pager->pendingOperations().downloadInProgress().isEmpty());
    }

    // The overlay goes once nothing is in flight: a channel whose list has no rows, or is no
    // list at all, and a channel of three rows one of whose pages fails.
    void overlayGoesWhenNothingIsInFlight_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The channel column picks which channel to select, and path, status and body make the
        // single fault. The rows are an empty or cut-off JSON list, a 500 for the list, or a 500
        // for one page of channel 1's three rows.
        QTest::newRow("empty list") << 0 << "/browse/channel.php" << 200 << QByteArray("{\"channels\": []}");
        QTest::newRow("malformed list") << 0 << "/browse/channel.php" << 200 << QByteArray("{\"chan");
        QTest::newRow("failed list") << 0 << "/browse/channel.php" << 500 << QByteArray();
        QTest::newRow("failed page of three rows") << 1 << "/browse/teasers.php" << 500 << QByteArray();
    }
    void overlayGoesWhenNothingIsInFlight()
    {
        QFETCH(int, channel);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Listener fresh;
        VelChannelPager other(&fresh);
        // Only name and URL are copied, so no channel starts with cached rows and the selection
        // asks the service.
        other.setChannels([this] {
            QVariantList channels;
            for (const QVariantMap &c : pager->allChannelDetails())
                channels << QVariantMap{{VelChannelPager::kChannelName, c.value(VelChannelPager::kChannelName)},
                                        {VelChannelPager::kChannelURL, c.value(VelChannelPager::kChannelURL)}};
            return channels;
        }());
        DemoService::Fault fault;
        fault.path = path;
        fault.status = status;
        // An empty body leaves the service's own body in place and changes only the status.
        fault.replaceBody = !body.isEmpty();
        fault.body = body;
        fault.times = 1;
        QVERIFY(f.service.setFault(fault));
        fresh.overlay = true; // as the screen shows it while asking
        other.selectChannel(channel);
        // Idle means nothing queued and nothing marked in progress. By then the overlay must be
        // down, whatever failed.
        QTRY_VERIFY_WITH_TIMEOUT(other.pendingOperations().downloadOperationsQueue()->operationCount() == 0
                                     && other.pendingOperations().downloadInProgress().isEmpty(), 10000);
        QVERIFY(!fresh.overlay);
    }

    // The shared pager is released here, while the fixture and listener still exist.
    void cleanupTestCase() { pager.reset(); }
};

QTEST_MAIN(TstChannelPager)
#include "tst_channelpager.moc"
