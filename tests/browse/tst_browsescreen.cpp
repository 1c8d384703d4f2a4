/*
 * Drives one browse screen through the service's channels. The slots cover the start-up requests
 * and rows, paging on scroll, channel changes and the channel cache, a failed page, a page
 * arriving after the channel has changed, favorite and search grouping, a page arriving under a
 * presented screen, and failed channel lists. Most waits poll allRowsLoaded, which needs every
 * section loaded and the download queue empty. The failure slots shape the demo service with
 * setFault, and alerts records what the screen shows so the slots can check and answer it.
 */
#include "BrowseFixture.h"

#include "browse/VelBrowseView.h"
#include "browse/VelCustomChannelCell.h"
#include "model/RecipeTeaser.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "support/RecordingAlertPresenter.h"

// The browse screen against the demo service: which requests it sends, in which order, and
// what its rows hold afterwards. The slots run in order on one screen.
class TstBrowseScreen : public QObject {
    Q_OBJECT

    BrowseFixture f;
    // Holds the alerts the screen shows. Tests read them through shown and answer them with tap.
    RecordingAlertPresenter alerts;

    VelBrowseViewController *screen() { return f.screen.get(); }
    ChannelItemPtr item(int section) { return screen()->itemsForChannel().at(section).channelItem; }
    // False when there are no sections yet, when any section lacks a channel item or has not
    // loaded, or while the download queue still holds an operation.
    bool allRowsLoaded()
    {
        const VelBrowseSectionList sections = screen()->itemsForChannel();
        if (sections.isEmpty())
            return false;
        for (const VelBrowseSection &section : sections) {
            if (!section.channelItem || !section.channelItem->didLoadItems)
                return false;
        }
        return screen()->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0;
    }
    Label *mainTab(int tag) { return screen()->browseView()->labelAtPosition(tag + 2); }
    // Settles the tab strip's own selections (build, default jump, snaps) before acting: a
    // late snap would select the first channel again.
    void waitForStripAtRest()
    {
        VelBrowseView *strip = screen()->browseView();
        auto atRest = [strip] {
            // At rest means no delayed calls pending on the strip, the category list fully opaque,
            // and no animation on its offset or alpha.
            return DelayedCall::pendingCount(strip) == 0 && strip->categoryListView()->alpha() == 1.0
                   && !strip->isAnimationInProgress()
                   && !Animation::isAnimatingProperty(strip->categoryListView(), "contentOffset")
                   && !Animation::isAnimatingProperty(strip->categoryListView(), "alpha");
        };
        QTRY_VERIFY_WITH_TIMEOUT(atRest(), 10000);
    }
    void selectChannel(int tag)
    {
        // Earlier slots switch the load mode to favorites or search, so it is set back before each
        // channel selection.
        screen()->setLoadControllerToDefault();
        screen()->channelSelectionMade(mainTab(tag));
    }
    VelCustomChannelCell *row(int section)
    {
        TableView *table = screen()->browseView()->browseTableView();
        // Scrolling the row to the top and laying out first means a cell exists for it. A row that
        // has not been laid out may give no cell.
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, section), TableView::ScrollPosition::Top, false);
        table->layoutIfNeeded();
        return qobject_cast<VelCustomChannelCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
    }
    // The viewer lets the row come to rest at `offset`.
    void restRowAt(int section, qreal offset)
    {
        VelCustomChannelCell *cell = row(section);
        QVERIFY(cell);
        // Setting the offset alone starts no paging. The deceleration-end call is what lets the
        // cell react as if the viewer had let go.
        cell->recipeTable()->setContentOffset(QPointF(offset, 0));
        cell->scrollViewDidEndDecelerating(cell->recipeTable());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        f.showScreen();
    }

    void startUpAsksForChannelsAndFavoritesThenPagesInSectionOrder()
    {
        // Loaded once, then the strip settles, then loaded again: a late reselection by the strip
        // may have restarted the loading.
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        waitForStripAtRest();
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);

        QCOMPARE(f.requestsContaining("/index.php?").size(), 1);
        QCOMPARE(f.requestsContaining("/getFavorites.php?").size(), 1);
        QVERIFY(!f.requestsContaining("/browse/channel.php?id=quick").isEmpty());

        // Four channels, and one section for each subcategory of the first channel.
        QCOMPARE(screen()->pager().allChannelDetails().size(), 4);
        QCOMPARE(screen()->itemsForChannel().size(), 4);
        QCOMPARE(item(0)->mCategoryName, QString("Weeknight Dinners"));
        QCOMPARE(item(0)->mParentCategoryName, QString("Quick & Easy"));

        // Every page asked so far is a first page of twenty, and the subcategories were asked
        // in section order (the strip's own reselection may restart the round).
        const QStringList order{"weeknight", "five", "breakfast", "oddities"};
        // previous holds the section index of the last teaser request. A step back or a repeat
        // counts as a new round, and any forward step has to be +1. Example: weeknight, five,
        // breakfast, weeknight, five, breakfast, oddities gives one round and ends at 3.
        int previous = -1;
        int rounds = 0;
        for (const QJsonObject &request : f.requestsContaining("/browse/teasers.php?channel=quick")) {
            const QUrlQuery q = BrowseFixture::query(request);
            QCOMPARE(q.queryItemValue("start-index"), QString("0"));
            QCOMPARE(q.queryItemValue("max-results"), QString("20"));
            const int index = int(order.indexOf(q.queryItemValue("sub")));
            QVERIFY(index >= 0);
            if (index <= previous)
                ++rounds;
            QVERIFY2(index == previous + 1 || index <= previous, "a subcategory was skipped");
            previous = index;
        }
        QCOMPARE(previous, 3);
        QVERIFY(rounds <= 1);
        // With one operation at a time, the queue order is the request order checked above.
        QCOMPARE(screen()->pager().pendingOperations().downloadOperationsQueue()->maxConcurrentOperationCount(), 1);

        QCOMPARE(item(0)->mCategoryItems->size(), 20);
        // After the first page the counter is 1, the next page index. Section 1 came back with 19
        // teasers, fewer than the 20 asked for, so it is marked as ended.
        QCOMPARE(item(0)->mStartIndex, 1u);
        QCOMPARE(item(1)->mCategoryItems->size(), 19);
        QVERIFY(item(1)->didReachLastIndex);
        QCOMPARE(item(2)->mCategoryItems->size(), 20);
        QVERIFY(!item(2)->didReachLastIndex);
        QCOMPARE(item(0)->mCategoryItems->first()->mSubCategoryName, QString("Weeknight Dinners"));
    }

    void rowsShowTheirSubcategoryNamesAndTiles()
    {
        TableView *table = screen()->browseView()->browseTableView();
        std::unique_ptr<View> header(screen()->viewForHeaderInSection(table, 1));
        const auto labels = header->findChildren<Label *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), QString("FIVE INGREDIENTS"));
        VelCustomChannelCell *cell = row(0);
        QVERIFY(cell);
        QCOMPARE(cell->categoryItems()->size(), 20);
        // 20 tiles at 256 each make 5120.
        QCOMPARE(cell->recipeTable()->contentLength(), 20 * 256.0);
        QCOMPARE(cell->recipeTable()->contentOffset().x(), 0.0);
    }

    void fullPageAsksForTheNextPageShortPageNever()
    {
        // Not yet one page before the end: nothing is asked. (The strip's reselection at start
        // may have asked the first page twice, so count from here.)
        const qsizetype asked = f.pagesOf("quick", "breakfast").size();
        // At offset 1024 the row is far from its end. At 20 × 256 − 2048 = 3072, the row is 2048
        // from the end and the next page is asked for.
        restRowAt(2, 1024);
        QCOMPARE(f.pagesOf("quick", "breakfast").size(), asked);
        restRowAt(2, 20 * 256 - 2048);
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("quick", "breakfast").size(), asked + 1, 10000);
        // The second page of breakfast, index 1 with 20 asked.
        QCOMPARE(f.pagesOf("quick", "breakfast").last(), QString("1/20"));
        QTRY_VERIFY_WITH_TIMEOUT(item(2)->didReachLastIndex, 10000);

        const int before = f.requestsContaining("/browse/teasers.php").size();
        // Neither row asks again: section 1 had a short first page and section 2 has already
        // ended.
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 1)); // 19 teasers
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 2)); // ended
        QTRY_VERIFY_WITH_TIMEOUT(screen()->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0, 5000);
        QCOMPARE(f.requestsContaining("/browse/teasers.php").size(), before);
    }

    void subcategoryOf45EndsAfterThirdPageAndRowIsPlaced()
    {
        // Weeknight grows 20, 40, 45. After 40 the row is placed at 40 × 256 − 7168 = 3072.
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(item(0)->mCategoryItems->size(), 40, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(row(0)->recipeTable()->contentOffset().x(), 40 * 256.0 - 7168, 10000);
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(item(0)->mCategoryItems->size(), 45, 10000);
        QVERIFY(item(0)->didReachLastIndex);
        // Three pages were asked (0, 1 and 2), and the counter stays at the last one.
        QCOMPARE(item(0)->mStartIndex, 2u);
        QCOMPARE(f.pagesOf("quick", "weeknight").mid(f.pagesOf("quick", "weeknight").size() - 3),
                 QStringList({"0/20", "1/20", "2/20"}));
        // With 45 tiles: 11520 − 1280 − 2048 = 8192.
        QTRY_COMPARE_WITH_TIMEOUT(row(0)->recipeTable()->contentOffset().x(), 45 * 256.0 - 5 * 256 - 2048, 10000);

        const int before = f.pagesOf("quick", "weeknight").size();
        // An ended subcategory asks for nothing more.
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
        QCOMPARE(f.pagesOf("quick", "weeknight").size(), before);
    }

    void firstChannelIsAskedAgainOtherChannelsComeFromTheCache()
    {
        selectChannel(1);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        QCOMPARE(item(0)->mParentCategoryName, QString("Desserts"));
        // The first visit to desserts asks for its list once.
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=desserts").size(), 1);
        // The first channel's list is dropped once another channel's list has arrived.
        QVERIFY(!screen()->pager().allChannelDetails().first().contains("ChannelTypeArray"));

        const int quickLists = f.requestsContaining("/browse/channel.php?id=quick").size();
        selectChannel(0);
        QTRY_COMPARE_WITH_TIMEOUT(f.requestsContaining("/browse/channel.php?id=quick").size(), quickLists + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        // The new list starts its rows from first pages, so weeknight holds 20 again, not 45.
        QCOMPARE(item(0)->mCategoryItems->size(), 20); // a new list starts with first pages

        const int before = f.service.requests().size();
        selectChannel(1);
        // Desserts comes from the cache: three sections with their pages already loaded, and no
        // new request in the log.
        QCOMPARE(screen()->itemsForChannel().size(), 3);
        QCOMPARE(item(0)->mCategoryItems->size(), 20);
        QCOMPARE(item(1)->mCategoryItems->size(), 20);
        // Every request goes through the download queue, and it holds none.
        QCOMPARE(screen()->pager().pendingOperations().downloadOperationsQueue()->operationCount(), 0);
        QCOMPARE(f.service.requests().size(), before);
    }

    void failedPageKeepsTheCounter()
    {
        selectChannel(2); // World Kitchen: 19, 20, 45
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        // Teaser requests fail with status 500. The retry below succeeds, so the fault does not
        // outlast this one request.
        QVERIFY(f.service.setFault({"/browse/teasers.php", 500, 0, false, false, {}, false, 1}));
        alerts.shown.clear();
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 1));
        // Two italian pages in the log: the first page and the failed one.
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("world", "italian").size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen()->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0, 5000);
        QTRY_COMPARE(alerts.shown.size(), 1); // the viewer flicked for more and hears why none came
        QCOMPARE(alerts.shown.first().spec.message, QString("Unable to connect Server!"));
        alerts.shown.clear();
        // The counter stays at 1 after the failure, so the retry asks for "1/20" again, as the
        // next check shows.
        QCOMPARE(item(1)->mStartIndex, 1u);
        QVERIFY(!item(1)->didReachLastIndex);
        QCOMPARE(item(1)->mCategoryItems->size(), 20);

        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("world", "italian").size(), 3, 10000);
        QCOMPARE(f.pagesOf("world", "italian").mid(1), QStringList({"1/20", "1/20"}));
        QTRY_VERIFY_WITH_TIMEOUT(item(1)->didReachLastIndex, 10000);
    }

    void pageForAChannelNoLongerShownIsDropped()
    {
        // asian is kept as a pointer so the old channel's item can still be checked after the
        // switch to Healthy.
        const ChannelItemPtr asian = item(2);
        const qsizetype shown = asian->mCategoryItems->size();
        QVERIFY(f.service.setFault({"/browse/teasers.php", 0, 1500, false, false, {}, false, 1}));
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 2));
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("world", "asian").size(), 2, 10000);
        selectChannel(3); // Healthy, while the page is on its way
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        // The page that arrives late is not added to the old item, and its counter does not move.
        QCOMPARE(asian->mCategoryItems->size(), shown);
        QCOMPARE(asian->mStartIndex, 1u);
        for (const VelBrowseSection &section : screen()->itemsForChannel()) {
            for (const RecipeTeaserPtr &teaser : *section.teasers())
                QCOMPARE(teaser->mParentCategoryName, QString("Healthy"));
        }
        QCOMPARE(item(2)->mCategoryItems->size(), 20); // soups: first page of its 21
    }

    void favoritesAreGroupedInFours()
    {
        // Makes count teasers with IDs from, from + 1, and so on; for example (2, 20) gives 20 and
        // 21.
        auto teasers = [](int count, int from) {
            RecipeTeaserList list;
            for (int i = 0; i < count; ++i) {
                auto teaser = std::make_shared<RecipeTeaser>();
                teaser->mRecipeID = QString::number(from + i);
                list << teaser;
            }
            return list;
        };
        screen()->setKLoadController(VelLoadMode::Favorites);
        // Nine favorites are grouped 4, 4, 1, with one section per group.
        screen()->favoriteRequestCompleted(teasers(9, 1));
        QCOMPARE(screen()->allFavoriteDetails().size(), 3);
        QCOMPARE(screen()->allFavoriteDetails().at(0)->size(), 4);
        QCOMPARE(screen()->allFavoriteDetails().at(1)->size(), 4);
        QCOMPARE(screen()->allFavoriteDetails().at(2)->size(), 1);
        QCOMPARE(screen()->itemsForChannel().size(), 3);
        // The globals hold all nine, ungrouped.
        QCOMPARE(VelAppGlobals::sharedAppGlobals().mFavoritesArray()->size(), 9);
        TableView *table = screen()->browseView()->browseTableView();
        // Only the first favorites section has a title.
        const QStringList expected{"MY FAVORITES", "", ""};
        for (int s = 0; s < 3; ++s) {
            std::unique_ptr<View> header(screen()->viewForHeaderInSection(table, s));
            QCOMPARE(header->findChildren<Label *>().first()->text(), expected.at(s));
        }
        // The two new ones join the nine: 11 in groups 4, 4, 3, with ID 21 last.
        screen()->favoriteRequestCompleted(teasers(2, 20));
        QCOMPARE(screen()->allFavoriteDetails().size(), 3);
        QCOMPARE(screen()->allFavoriteDetails().at(2)->size(), 3);
        QCOMPARE(screen()->allFavoriteDetails().at(2)->at(2)->mRecipeID, QString("21"));
    }

    void searchResultsAnnounceTwelveAtATime()
    {
        RecipeTeaserList results;
        for (int i = 0; i < 30; ++i)
            results << std::make_shared<RecipeTeaser>();
        screen()->setKLoadController(VelLoadMode::Search);
        screen()->setAllSearchDetails({});
        screen()->searchRequestCompleted(results);
        // 30 results make 8 sections, as rows of four would: seven full and one of two. Section 3
        // begins at result 13.
        QCOMPARE(screen()->itemsForChannel().size(), 8);
        QCOMPARE(screen()->totalSearchRecipesCount(), 30);
        TableView *table = screen()->browseView()->browseTableView();
        for (int s = 0; s < 8; ++s) {
            std::unique_ptr<View> header(screen()->viewForHeaderInSection(table, s));
            const QString text = header->findChildren<Label *>().first()->text();
            const QString expected = s == 0 ? " 1 - 12 results " : s == 3 ? " 13 - 24 results " : "";
            QCOMPARE(text, expected);
        }
    }

    // A page that arrives while another screen is presented over this one neither reloads nor
    // scrolls the table; the rows show it once the screen is back.
    void pageUnderAnotherScreenLeavesTheTableAlone()
    {
        selectChannel(2); // World Kitchen: its Asian row has more pages
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        TableView *table = screen()->browseView()->browseTableView();
        // A non-zero offset, so any reload or scroll of the table shows as a change.
        table->setContentOffset(QPointF(0, 100));
        auto cover = ViewController::create<ViewController>();
        screen()->presentViewController(cover, false);
        QTRY_VERIFY_WITH_TIMEOUT(screen()->presentedViewController() == cover, 5000);
        const qsizetype before = item(2)->mCategoryItems->size();
        screen()->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 2));
        // Waits until the page has been handled while the cover screen is still up.
        QTRY_VERIFY_WITH_TIMEOUT(screen()->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0, 10000);
        QVERIFY(item(2)->mCategoryItems->size() > before);
        QVERIFY(!Animation::isAnimatingProperty(table, "contentOffset"));
        QCOMPARE(table->contentOffset().y(), 100.0);
        screen()->dismissViewControllerAnimated(false, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->presentedViewController(), 5000);
        // After the cover is dismissed, the row is as long as all its teasers at 256 each.
        QCOMPARE(row(2)->recipeTable()->contentLength(), item(2)->mCategoryItems->size() * 256.0);
    }

    void emptyFavoritesInFavoritesModeSendsBackToChannels()
    {
        screen()->setKLoadController(VelLoadMode::Channels);
        // In channels mode an empty favorites answer raises no alert.
        screen()->didRecieveDataSuccessfully(QVariant::fromValue(RecipeTeaserList()), VelRequestType::FavoriteList);
        QCOMPARE(alerts.shown.size(), 0);
        screen()->setKLoadController(VelLoadMode::Favorites);
        screen()->didRecieveDataSuccessfully(QVariant::fromValue(RecipeTeaserList()), VelRequestType::FavoriteList);
        QCOMPARE(alerts.shown.size(), 1);
        QCOMPARE(alerts.shown.first().spec.message, QString("No videos to list for now."));
        QCOMPARE(alerts.shown.first().spec.cancelButtonTitle, QString("Ok"));
        // Answering the alert switches back to channels mode and loads the first channel.
        alerts.tap(0, 0);
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Channels);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        QCOMPARE(item(0)->mParentCategoryName, QString("Quick & Easy"));
    }

    // With the service failing, a channel change must not leave the channel before's rows under
    // the new tab without a word; choosing the tab again asks again.
    void failedChannelChangeSaysSoAndAsksAgain()
    {
        waitForStripAtRest();
        selectChannel(3);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        screen()->pager().dropFirstChannelListUnlessSelected(); // the first channel must be asked for
        alerts.shown.clear();
        const int lists = f.requestsContaining("/browse/channel.php?id=quick").size();
        // Channel list requests fail with status 500 and a JSON body.
        QVERIFY(f.service.setFault({"/browse/channel.php", 500, 0, false, true, "{\"error\":\"maintenance\"}", false, 1}));
        selectChannel(0);
        QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 1, 10000);
        QCOMPARE(alerts.shown.first().spec.message, QString("Unable to connect Server!"));
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=quick").size(), lists + 1);
        // The old rows are cleared rather than shown under the new tab, and the progress overlay
        // goes away.
        QVERIFY(screen()->itemsForChannel().isEmpty());
        QCOMPARE(screen()->browseView()->browseTableView()->numberOfSections(), 0);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(screen()->view()));

        // Choosing the tab again sends a second list request. It succeeds and raises no further
        // alert.
        selectChannel(0);
        QTRY_VERIFY_WITH_TIMEOUT(allRowsLoaded(), 20000);
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=quick").size(), lists + 2);
        QCOMPARE(item(0)->mParentCategoryName, QString("Quick & Easy"));
        QCOMPARE(alerts.shown.size(), 1);
    }
};

// A full application object, since the screens are widgets.
QTEST_MAIN(TstBrowseScreen)
#include "tst_browsescreen.moc"
