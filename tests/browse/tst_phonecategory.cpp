/*
 * Tests the phone category screen and side menu built by BrowseFixture against the demo service,
 * checking which requests are sent and in what order, paging as the table rests, how reused tiles
 * pick their teaser and picture, how the menu, favorites, login, search and info actions behave,
 * and how cast load failures are reported. OpenedScreen is registered under the storyboard
 * identifiers of the login, search and info screens, so opening one only bumps a counter that the
 * slots reset and read. RecordingAlertPresenter keeps each alert shown, and slots answer them with
 * tap. The slots run in order on one screen; slots that change stored login or the page restore
 * them with setLogin({}, {}) and showPage(0), and injected service responses are cleared before
 * the slot ends.
 */
#include "BrowseFixture.h"
#include "cast/ReceiverFixture.h"

#include "app/VelNotificationNames.h"
#include "cast/VelCastSessionController.h"
#include "model/ChannelItem.h"
#include "model/RecipeTeaser.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "recipe/VelCategoryImageView.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/RecordingAlertPresenter.h"

namespace {
// Stands in for the screens other parts of the application register: it only records that it
// was opened.
class OpenedScreen : public ViewController {
public:
    // Shared by every identifier OpenedScreen is registered under; slots set it to zero before
    // counting their own openings.
    static inline int opened = 0;
    OpenedScreen() { ++opened; }
};
} // namespace

// The phone's category screen and side menu against the demo service, in the window the
// application builds for the phone. The slots run in order on one screen.
class TstPhoneCategory : public QObject {
    Q_OBJECT

    ReceiverFixture receiver; // outlives the screen, whose session talks to it
    // Declared after receiver, so it is destroyed first and the screen never outlives the
    // receiver.
    BrowseFixture f;
    // Slots read the alerts shown and answer them with tap(alert, button); some clear the list
    // first so earlier alerts do not count.
    RecordingAlertPresenter alerts;

    VelCategoryViewController *screen() { return f.phone.get(); }
    VelMenuViewController *menu() { return f.menu.get(); }
    CircularPageStrip *strip() { return screen()->circularScrollView(); }
    // Asks the screen's own data source for section 0 of its table, not the table's drawn cells.
    int rows() { return screen()->numberOfRowsInSection(screen()->thumbnailsTableView(), 0); }
    QString caption() { return screen()->categoryTitleLabel()->text(); }
    // Idle once no download is in progress in the pager's queue; a request the screen decided not
    // to send leaves it idle at once.
    bool idle() { return screen()->pager().pendingOperations().downloadInProgress().isEmpty(); }
    // Linear search over every alert recorded since the list was last cleared.
    bool alerted(const QString &message)
    {
        for (const RecordingAlertPresenter::Shown &shown : alerts.shown) {
            if (shown.spec.message == message)
                return true;
        }
        return false;
    }
    void showPage(int index)
    {
        // Scrolled without animation so the page change can be checked at once.
        strip()->scrollToPage(index, false);
        QCOMPARE(strip()->currentIndex(), index);
    }
    // The viewer lets the table come to rest at `offset`.
    void restTableAt(qreal offset)
    {
        TableView *table = screen()->thumbnailsTableView();
        // Setting the offset alone is not enough; the end-of-deceleration callback is where the
        // screen decides whether to ask for the next page.
        table->setContentOffset(QPointF(0, offset));
        screen()->scrollViewDidEndDecelerating(table);
    }
    void setLogin(const QString &fbUser, const QString &session, const QString &user = {})
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // Only the login keys listed here are touched; user is optional and defaults to none.
        const QList<std::pair<const char *, QString>> values{{VelUserDefaultsKey::FBUserName, fbUser},
                                                               {VelUserDefaultsKey::SessionID, session},
                                                               {VelUserDefaultsKey::VelmoUsername, user}};
        for (const auto &[key, value] : values) {
            // An empty value removes the key instead of storing an empty string, so "nothing
            // stored" is what the screen sees.
            if (value.isEmpty())
                defaults.removeObjectForKey(key);
            else
                defaults.setObject(value, key);
        }
    }
    // Closes the screen opened over the category screen, once it is there.
    void dismissPresented(ViewController *presenter = nullptr)
    {
        // Defaults to the category screen; the menu's screen is passed when the login is presented
        // over it.
        presenter = presenter ? presenter : screen();
        // Waits because the presentation may follow the action asynchronously.
        QTRY_VERIFY(presenter->presentedViewController());
        presenter->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!presenter->presentedViewController());
    }

private slots:
    void initTestCase()
    {
        // A failed prepare reports the environment's error string.
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        Settings::sharedSettings().setValue(SettingKey::CastReceiverAppId, QStringLiteral("1A2B3C4D"));
        Settings::sharedSettings().setValue(SettingKey::CastDiscoveryBus, QStringLiteral("none"));
        // The storyboard's login identifier now builds OpenedScreen, so the guest login offer only
        // bumps the counter.
        Storyboard::registerClass<OpenedScreen>("main_iPhone", "VeliPhoneLoginViewController");
        f.showPhoneScreen();
    }

    void startUpLoadsOnlyTheFirstSubcategory()
    {
        // One page is 20 rows; the first subcategory's page must arrive and its downloads finish.
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 10000);
        QCOMPARE(caption(), QString("Weeknight Dinners"));
        // Each start-up request is made exactly once, and the second subcategory ("five") is not
        // asked for at all.
        QCOMPARE(f.requestsContaining("/index.php?").size(), 1);
        QCOMPARE(f.requestsContaining("/getFavorites.php?").size(), 1);
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=quick").size(), 1);
        // pagesOf lists one entry per page request for that channel and subcategory, e.g. "0/20"
        // for the first page.
        QCOMPARE(f.pagesOf("quick", "weeknight"), QStringList({"0/20"}));
        QVERIFY(f.requestsContaining("/browse/teasers.php?channel=quick&sub=five").isEmpty());
        // The channel list, then its subcategories, then the first page.
        const QList<QJsonObject> log = f.service.requests();
        // Index of the first logged request whose path contains text, or -1 when none does.
        auto position = [&log](const QString &text) {
            for (int i = 0; i < log.size(); ++i) {
                if (log.at(i).value("path").toString().contains(text))
                    return i;
            }
            return -1;
        };
        QVERIFY(position("/index.php?") < position("/browse/channel.php?id=quick"));
        QVERIFY(position("/browse/channel.php?id=quick") < position("/browse/teasers.php?channel=quick&sub=weeknight"));

        // Four channels, "Favorites" and "Search"; the centred page stands out.
        QCOMPARE(strip()->pageCount(), 6);
        const auto *first = qobject_cast<Button *>(strip()->pages().first()->viewWithTag(VelCategoryViewController::kPageButtonTag));
        const auto *second = qobject_cast<Button *>(strip()->pages().at(1)->viewWithTag(VelCategoryViewController::kPageButtonTag));
        // The centred first page's button is drawn in the highlight colour, the neighbouring one
        // in the plain colour.
        QCOMPARE(first->titleColorForState(Control::Normal), QColor(201, 179, 21));
        QCOMPARE(second->titleColorForState(Control::Normal), QColor(191, 200, 218));
        QCOMPARE(strip()->pages().last()->findChild<Button *>()->currentTitle(), QString("Search"));

        // A guest is offered the login once the channels are there.
        QTRY_COMPARE_WITH_TIMEOUT(OpenedScreen::opened, 1, 5000);
        dismissPresented();
    }

    void theNextPageIsAskedTenRowsDownOncePerRequest()
    {
        // One point above the threshold asks for nothing.
        restTableAt(VelCategoryViewController::kLoadMoreOffset - 1);
        QVERIFY(idle());
        QCOMPARE(f.pagesOf("quick", "weeknight").size(), 1);

        // Resting at the threshold asks for page 1; resting further down while it is pending must
        // not ask again.
        restTableAt(VelCategoryViewController::kLoadMoreOffset);
        restTableAt(VelCategoryViewController::kLoadMoreOffset + 10); // while the page is on its way
        QVERIFY(screen()->isLazyLoading());
        // 40 rows are the first two pages of 20, and only one extra page request was sent.
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 40, 10000);
        QCOMPARE(f.pagesOf("quick", "weeknight"), QStringList({"0/20", "1/20"}));
        // The rows grew where the viewer is.
        QCOMPARE(screen()->thumbnailsTableView()->contentOffset().y(), VelCategoryViewController::kLoadMoreOffset + 10);
    }

    void rowsShowTheirTeasersAndReusedRowsTheirOwn()
    {
        TableView *table = screen()->thumbnailsTableView();
        // Row 30 is on the second page, so the visible cells are reused ones now showing other
        // rows.
        table->scrollToRowAtIndexPath(IndexPath::forRow(30, 0), TableView::ScrollPosition::Top, false);
        table->layoutIfNeeded();
        for (TableViewCell *cell : table->visibleCells()) {
            auto *tile = cell->findChild<VelCategoryImageView *>();
            QVERIFY(tile);
            const int row = table->indexPathForCell(cell)->row;
            // A tile's metaTag is its row and its tag is the row plus 1000; e.g. row 30 has tag
            // 1030.
            QCOMPARE(tile->metaTag(), row);
            QCOMPARE(tile->tag(), row + 1000);
            QCOMPARE(tile->recipeTeaser(), screen()->selectedSubCategoryDetails()->at(row));
            QCOMPARE(tile->categoryLabel()->text(), tile->recipeTeaser()->mTitle);
            // The favorite heart stays hidden on tiles in channel mode.
            QVERIFY(tile->favoriteButton()->isHidden());
        }
    }

    void aReusedTileKeepsItsNewerRowsPicture()
    {
        auto teasers = std::make_shared<RecipeTeaserList>();
        for (const char *name : {"late-0", "early-1"}) {
            auto teaser = std::make_shared<RecipeTeaser>();
            teaser->mTitle = name;
            // Picture URLs on the demo service, each carrying its teaser's name, so an injected
            // response can match one of them.
            teaser->mPictureURL = f.service.url(QString("/pictures/%1-64x48.png").arg(name)).toString();
            teasers->append(teaser);
        }
        // The first row's picture comes late, after the tile already shows the second row.
        QVERIFY(f.service.setFault({"/pictures/late-0", 0, 1500, false, false, {}, false, 1}));
        // A standalone tile fed row 0 then row 1, as a reused cell is, before row 0's picture has
        // arrived.
        VelCategoryImageView tile;
        tile.setDelegate(screen());
        for (int row : {0, 1}) {
            tile.setTag(row + 1000);
            tile.setMetaTag(row);
            tile.updateContainerValues(teasers);
        }
        // The loader caches per size in device pixels, so lookups use the image view's size times
        // the pixel ratio.
        const QSize size = (tile.categoryImageView()->bounds().size() * tile.devicePixelRatioF()).toSize();
        // Both pictures cached means both load completions have already run, including the late
        // one for row 0.
        QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::sharedLoader().cachedImage(QUrl(teasers->at(0)->mPictureURL), size).isNull(), 10000);
        QTRY_VERIFY(!ImageLoader::sharedLoader().cachedImage(QUrl(teasers->at(1)->mPictureURL), size).isNull());
        // The loader hands a picture to its waiters as it caches it: both completions have run.
        QCOMPARE(tile.recipeTeaser(), teasers->at(1));
        // The tile still shows row 1's picture: the late row 0 completion did not overwrite it.
        QCOMPARE(tile.categoryImageView()->image().toImage(),
                 ImageLoader::sharedLoader().cachedImage(QUrl(teasers->at(1)->mPictureURL), size));
        QVERIFY(f.service.clearFaults());
    }

    void theMenuListsTheChannelAndShowsTheChosenSubcategory()
    {
        // menu() toggles the side menu; while it is open the strip cannot scroll.
        screen()->menu();
        QVERIFY(f.container->isMenuOpen());
        QVERIFY(screen()->isMenuOpened());
        QVERIFY(!strip()->isScrollEnabled());
        QCOMPARE(menu()->headerViewLabel()->text(), QString("Quick & Easy"));
        QCOMPARE(menu()->categoryItemsArray(),
                 QStringList({"Weeknight Dinners", "Five Ingredients", "Breakfast", "Kitchen Oddities"}));
        QCOMPARE(menu()->selectedCatIndex(), 0);

        // Choosing a row closes the menu, shows its caption at once and then loads its first page.
        menu()->chooseRow(2);
        QVERIFY(!f.container->isMenuOpen());
        QVERIFY(!screen()->isMenuOpened());
        QVERIFY(strip()->isScrollEnabled());
        QCOMPARE(caption(), QString("Breakfast"));
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("quick", "breakfast"), QStringList({"0/20"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
        QCOMPARE(screen()->selectedSubCategoryDetails()->first()->mSubCategoryName, QString("Breakfast"));

        // The same channel keeps its row; choosing the shown subcategory again sends nothing.
        screen()->menu();
        // The menu reopens on the row last chosen in this channel.
        QCOMPARE(menu()->selectedCatIndex(), 2);
        const int before = int(f.service.requests().size());
        // Choosing the subcategory already shown sends no request, so the log size is unchanged.
        menu()->chooseRow(2);
        QVERIFY(idle());
        QCOMPARE(int(f.service.requests().size()), before);
    }

    void aListWhoseFirstEntryHasNoNameIsAskedTwiceThenReported()
    {
        // A channel list whose only entry has an empty name and points at the world channel's
        // german subcategory.
        const QString body = QString(R"({"status":"ok","channels":[{"name":"","url":"%1/browse/teasers.php?channel=world&sub=german"}]})")
                                 .arg(f.service.baseUrl().toString());
        // Faults match the path without its query: every list asked for meanwhile is the world's.
        QVERIFY(f.service.setFault({"/browse/channel.php", 0, 0, false, true, body.toUtf8()}));
        // Page 2 is the world channel.
        showPage(2);
        QTRY_VERIFY_WITH_TIMEOUT(alerted("Subcategory data cannot be found."), 15000);
        QVERIFY(f.service.clearFaults());
        // The list is asked for twice before the alert is shown.
        QCOMPARE(f.requestsContaining("/browse/channel.php?id=world").size(), 2);
        // Processed as usual after the message: its pages are asked for.
        QTRY_COMPARE_WITH_TIMEOUT(f.pagesOf("world", "german"), QStringList({"0/20"}), 10000);
    }

    void anEmptySubcategoryIsAskedFourTimesThenReported()
    {
        // Cleared so that the alert from the previous slot does not satisfy this one.
        alerts.shown.clear();
        showPage(1); // Desserts
        // Switching channel shows that channel's first subcategory.
        QTRY_COMPARE_WITH_TIMEOUT(caption(), QString("Crème Brûlée & Co."), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
        screen()->menu();
        QCOMPARE(menu()->headerViewLabel()->text(), QString("Desserts"));
        QCOMPARE(menu()->selectedCatIndex(), 0); // another channel starts at its first row
        menu()->chooseRow(2); // Frozen Treats: no teaser at all
        QTRY_VERIFY_WITH_TIMEOUT(alerted("Subcategory data cannot be found."), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 5000);
        // Four requests for page 0 of the empty subcategory before it is reported, and no rows
        // remain.
        QCOMPARE(f.pagesOf("desserts", "frozen"), QStringList({"0/20", "0/20", "0/20", "0/20"}));
        QCOMPARE(rows(), 0);
    }

    void aChannelLeftWhileItsPageIsOnItsWayLeavesNoRows()
    {
        // Teaser pages are delayed long enough that the salads page is still on its way when the
        // channel is left.
        QVERIFY(f.service.setFault({"/browse/teasers.php", 0, 3000, false, false, {}, false, 1}));
        showPage(3);
        // Waits only until the salads page has been asked for, not answered.
        QTRY_VERIFY_WITH_TIMEOUT(!f.pagesOf("healthy", "salads").isEmpty(), 10000);
        showPage(0);
        QTRY_COMPARE_WITH_TIMEOUT(caption(), QString("Weeknight Dinners"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
        // Every row is a Quick & Easy teaser, so the late salads page did not land on the first
        // channel.
        for (const RecipeTeaserPtr &teaser : *screen()->selectedSubCategoryDetails())
            QCOMPARE(teaser->mParentCategoryName, QString("Quick & Easy"));
        QVERIFY(f.service.clearFaults());
    }

    void theCaptionBannerFollowsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wide");
        // Each data row gives a caption and whether it is wider than the label's 269 point limit.
        QTest::newRow("short") << "Salads" << false;
        QTest::newRow("wider than 269") << "Weeknight Dinners For The Whole Family" << true;
    }

    void theCaptionBannerFollowsItsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, wide);
        screen()->renderCategoryCaptionText(text);
        // A wide caption's label is 279 wide; a short one is narrower than 269 but not empty.
        const qreal label = screen()->categoryTitleLabel()->frame().width();
        if (wide)
            QCOMPARE(label, 279.0);
        else
            QVERIFY(label < 269 && label > 0);
        // The banner is always 20 wider than the label.
        QCOMPARE(screen()->bannerImageView()->frame().width(), label + 20);
        QCOMPARE(caption(), text);
    }

    void theFavoritesPageNeedsAStoredLogin_data()
    {
        QTest::addColumn<QString>("fbUser");
        QTest::addColumn<bool>("loads");
        // A stored social name is enough, even without a session; with nothing stored the page
        // offers the login instead.
        QTest::newRow("social name without session") << "Ann" << true;
        QTest::newRow("nobody") << QString() << false;
    }

    void theFavoritesPageNeedsAStoredLogin()
    {
        QFETCH(QString, fbUser);
        QFETCH(bool, loads);
        setLogin(fbUser, {});
        OpenedScreen::opened = 0;
        const int before = int(f.requestsContaining("/getFavorites.php?").size());
        // Page 4 is Favorites; the load mode reports which path the screen took.
        showPage(4);
        QCOMPARE(screen()->kLoadController(), loads ? VelLoadMode::Favorites : VelLoadMode::Channels);
        // Channel rows are dropped as soon as the page changes, whichever path it takes.
        QCOMPARE(rows(), 0); // the channel's rows are gone
        if (loads) {
            QTRY_COMPARE_WITH_TIMEOUT(int(f.requestsContaining("/getFavorites.php?").size()), before + 1, 10000);
            QCOMPARE(caption(), QString("Favorites"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(OpenedScreen::opened, 1, 5000);
            // With no login stored no favorites request is sent, only the login offer.
            QCOMPARE(int(f.requestsContaining("/getFavorites.php?").size()), before);
            dismissPresented();
        }
        setLogin({}, {});
        showPage(0);
    }

    void theMenuInSearchOrFavoritesHasNoSubcategories_data()
    {
        QTest::addColumn<VelLoadMode>("mode");
        QTest::addColumn<QString>("header");
        // Each data row gives the load mode set directly on the screen and the menu header
        // expected for it.
        QTest::newRow("search") << VelLoadMode::Search << "Search";
        QTest::newRow("favorites") << VelLoadMode::Favorites << "Favorites";
    }

    void theMenuInSearchOrFavoritesHasNoSubcategories()
    {
        QFETCH(VelLoadMode, mode);
        QFETCH(QString, header);
        screen()->setLoadController(mode);
        screen()->menu();
        QCOMPARE(menu()->headerViewLabel()->text(), header);
        TableView *table = menu()->menuTableView();
        // No subcategory rows, no separators, and the section header carries the explanatory text.
        QCOMPARE(menu()->numberOfRowsInSection(table, 0), 0);
        QCOMPARE(table->separatorStyle(), TableView::SeparatorStyle::None);
        // The returned header view is owned here and deleted at the end of the row.
        std::unique_ptr<View> section(menu()->viewForHeaderInSection(table, 0));
        QVERIFY(section);
        QCOMPARE(section->findChild<Label *>()->text(), QString("There are no subcategories."));
        screen()->menu(); // closes it
        QVERIFY(!f.container->isMenuOpen());
        // Restores channel mode for the slots that follow.
        screen()->setLoadController(VelLoadMode::Channels);
    }

    void theMenuFavoritesControl_data()
    {
        QTest::addColumn<QString>("fbUser");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("favorites");
        // A social name leads to the favorites; a session alone, with no stored name, leads to the
        // login.
        QTest::newRow("social name, no session") << "Ann" << QString() << true;
        QTest::newRow("session without a stored name") << QString() << "0123456789abcdef" << false;
    }

    void theMenuFavoritesControl()
    {
        QFETCH(QString, fbUser);
        QFETCH(QString, session);
        QFETCH(bool, favorites);
        OpenedScreen::opened = 0;
        setLogin(fbUser, session);
        screen()->menu();
        menu()->myFavorites();
        if (favorites) {
            QVERIFY(!f.container->isMenuOpen());
            QCOMPARE(screen()->kLoadController(), VelLoadMode::Favorites);
            // Favorites are page 4 of the strip.
            QTRY_COMPARE_WITH_TIMEOUT(strip()->currentIndex(), 4, 5000);
            // Asked again while the favorites are shown, it only closes the menu.
            const int before = int(f.requestsContaining("/getFavorites.php?").size());
            // Asking again while the favorites show only closes the menu: no page change and no
            // new request.
            screen()->menu();
            menu()->myFavorites();
            QVERIFY(!f.container->isMenuOpen());
            QCOMPARE(strip()->currentIndex(), 4);
            QCOMPARE(int(f.requestsContaining("/getFavorites.php?").size()), before);
        } else {
            // The login opened at once, with the menu recording it as presented.
            QCOMPARE(OpenedScreen::opened, 1);
            QVERIFY(menu()->isLoginVCPresented());
            // A second tap opens no second login screen until the first reports back.
            menu()->loggedStatus(true);
            QCOMPARE(OpenedScreen::opened, 1);
            // Updating the label clears the presented flag.
            menu()->updateLoggedStatueLabel();
            QVERIFY(!menu()->isLoginVCPresented());
            // The login sits over the container's centre screen, not the category screen.
            dismissPresented(f.container->centerViewController().get()); // over the menu's content screen
            f.container->setMenuState(SideMenuContainer::MenuState::Closed, false);
        }
        setLogin({}, {});
        showPage(0);
    }

    void logoutAsksFirstAndEndsTheSession()
    {
        // A session with a stored user name counts as logged in.
        setLogin({}, "0123456789abcdef", "demo");
        screen()->menu();
        QCOMPARE(menu()->userNameLabel()->text(), QString("demo"));
        QCOMPARE(menu()->loggedStatusLabel()->text(), QString("Log Out"));
        alerts.shown.clear();
        menu()->loggedStatus(true);
        QCOMPARE(alerts.shown.size(), 1);
        QCOMPARE(alerts.shown.first().spec.message, QString("Do you wish to logout?"));
        // The first alert recorded, its first button.
        alerts.tap(0, 0); // "NO"
        // "NO" leaves the user name stored and sends no logout request.
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::VelmoUsername), QString("demo"));
        QVERIFY(f.requestsContaining("/logout.php?").isEmpty());

        // The same alert, its second button.
        alerts.tap(0, 1); // "YES"
        QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::VelmoUsername).isEmpty());
        QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty());
        QCOMPARE(menu()->loggedStatusLabel()->text(), QString("Login"));
        QCOMPARE(menu()->userNameLabel()->text(), QString("Welcome Guest"));
        // The stored keys and labels change at once; the logout request follows asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(f.requestsContaining("/logout.php?").size(), 1, 10000);
        f.container->setMenuState(SideMenuContainer::MenuState::Closed, false);
    }

    void afterASearchTheStripSettlesOnSearchWithoutReopeningIt()
    {
        // The search identifier now builds OpenedScreen too, so its opening is counted.
        Storyboard::registerClass<OpenedScreen>("main_iPhone", "VelCategorySearchViewController");
        OpenedScreen::opened = 0;
        screen()->search();
        QCOMPARE(OpenedScreen::opened, 1);
        QVERIFY(screen()->isSearchButtonClicked());
        dismissPresented();

        // The first subcategory's teasers, copied and cut to three, serve as search results.
        RecipeTeaserList results = *screen()->pager().subcategoryAt(0)->mCategoryItems;
        results = results.mid(0, 3);
        screen()->setSearchFilterText("Filtered results");
        // Completed results move the strip to the Search page (index 5) without opening the search
        // screen again.
        screen()->searchRequestCompleted(results);
        QTRY_COMPARE_WITH_TIMEOUT(strip()->currentIndex(), 5, 5000);
        QCOMPARE(OpenedScreen::opened, 1);
        QVERIFY(!screen()->isSearchButtonClicked());
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Search);
        QCOMPARE(rows(), 3);
        QCOMPARE(caption(), QString("Filtered results"));
    }

    void resetPrevTabReturnsToTheFirstChannel()
    {
        // Posting the notification switches to channel mode at once; the strip and caption follow.
        NotificationCenter::defaultCenter().postNotification(VelNotification::ResetPrevTab);
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Channels);
        QTRY_COMPARE_WITH_TIMEOUT(strip()->currentIndex(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(caption(), QString("Weeknight Dinners"), 10000);
    }

    void theInfoButtonOpensTheInformationForItsRow()
    {
        Storyboard::registerClass<OpenedScreen>("main_iPhone", "VelOtherInfoViewController");
        OpenedScreen::opened = 0;
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
        TableView *table = screen()->thumbnailsTableView();
        table->scrollToTop(false);
        table->layoutIfNeeded();
        // One row height down puts row 1 at the top.
        table->setContentOffset(QPointF(0, VelCategoryViewController::kRowHeight)); // the second row on top
        table->layoutIfNeeded();
        auto *tile = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->findChild<VelCategoryImageView *>();
        QTest::mouseClick(tile->infoButton(), Qt::LeftButton);
        QCOMPARE(OpenedScreen::opened, 1);
        // The info button records the row and the shown teaser list, and the info screen is
        // presented with buttonTag 100.
        QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1);
        QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedCategortItems(), screen()->selectedSubCategoryDetails());
        QCOMPARE(screen()->presentedViewController()->property("buttonTag").toInt(), 100);
        dismissPresented();
    }

    // The receiver appears once the screen is up; the phone's session then behaves as the
    // tablet's, except that a load failure only saying the device went away is not reported.
    void aCastLoadFailureIsReportedUnlessTheDeviceWentAway_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("reported");
        // Each data row gives a cast error code and whether an alert is expected.
        QTest::newRow("receiver refuses the load") << int(CastError::MediaLoadFailed) << true;
        QTest::newRow("device disconnected") << int(CastError::DeviceDisconnected) << false;
        QTest::newRow("load cancelled") << int(CastError::Cancelled) << true;
    }

    void aCastLoadFailureIsReportedUnlessTheDeviceWentAway()
    {
        QFETCH(int, code);
        QFETCH(bool, reported);
        VelCastSessionController *session = screen()->castSession();
        QVERIFY(session);
        // The receiver is connected only on the first data row; the following rows reuse that
        // session.
        if (!receiver.receiver) {
            QVERIFY(receiver.start());
            DeviceScanner *scanner = session->deviceScanner();
            scanner->stopScan();
            // Scanning restarts with only the receiver under test listed.
            scanner->setListedReceivers({receiver.entry()});
            scanner->startScan();
            QVERIFY(!screen()->castButton()->isHidden());
            QTest::mouseClick(screen()->castButton(), Qt::LeftButton); // the button acts on press
            QVERIFY(session->shownSheet());
            QCOMPARE(session->shownSheet()->title(), QString("Connect to Device"));
            // The sheet's first button connects to the listed device.
            session->shownSheet()->dismissWithClickedButtonIndex(0);
            QTRY_VERIFY_WITH_TIMEOUT(session->mediaControlChannel(), 10000);
            QVERIFY(screen()->isCastConnected());
        }
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
        const RecipeTeaserPtr teaser = screen()->selectedSubCategoryDetails()->first();
        // Casting starts with a load that succeeds, so each row begins while playing.
        session->castVideo(*teaser);
        QTRY_COMPARE_WITH_TIMEOUT(int(session->playerState()), int(MediaStatus::Playing), 10000);
        QVERIFY(screen()->isPlayingMedia());

        alerts.shown.clear();
        // The observer object is the key under which the closed-movie notification is later
        // removed.
        QObject observer;
        int closed = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, QString::fromLatin1(VelNotification::UserExplicitlyClosedMovie),
                                                        [&closed](const Notification &) { ++closed; });
        if (code == CastError::MediaLoadFailed) {
            // The receiver refuses the next load, so the failure comes back through the session.
            receiver.receiver->failNextLoad();
            session->castVideo(*teaser);
            QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 1, 10000);
        } else {
            // The receiver never answers a load with these codes; the SDK's own report stands in.
            session->mediaControlChannelDidFailToLoadMedia(session->mediaControlChannel(), {CastError::Code(code), {}});
        }
        NotificationCenter::defaultCenter().removeObserver(&observer);
        // Reported failures show one alert and post one closed-movie notification; the
        // device-disconnected code does neither and playback state is kept.
        QCOMPARE(alerts.shown.size(), reported ? 1 : 0);
        QCOMPARE(closed, reported ? 1 : 0);
        if (reported) {
            QCOMPARE(alerts.shown.first().spec.title, QString("Brantell"));
            QCOMPARE(alerts.shown.first().spec.message,
                     QString("Connectivity issue with Chromecast device. Please try again or reconnect your device."));
        } else {
            QCOMPARE(int(session->playerState()), int(MediaStatus::Playing));
            QVERIFY(screen()->isPlayingMedia());
        }
        QVERIFY(screen()->isCastConnected()); // the session lives on either way
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstPhoneCategory)
#include "tst_phonecategory.moc"
