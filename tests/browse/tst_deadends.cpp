/*
 * Runs every root-screen action that sends a service request, on tablet and phone, against the
 * demo service with that action's request path made to fail in four ways: refused, reset, stall or
 * an HTTP 500. Each data row shows the right form factor, uses prepare() to reach the action's
 * screen, and arms the fault with arm(). It then acts and checks that within the deadline the
 * progress overlay is gone and exactly one alert, or none for a silent action, was recorded. It
 * then disarms and runs the action again through actsAgain(). A scope guard undoes screens, faults
 * and login state so rows can share one window, and logoutLeavesTheFavoritesPageAndTheirLateAnswer
 * covers a late favorites answer after a phone logout. The table built in the main test is printed
 * in cleanupTestCase.
 */
#include "../account/BrowserAgent.h"
#include "BrowseFixture.h"

#include "account/VelFaceBookManager.h"

#include "account/VelTopBarView.h"
#include "account/VelViewController.h"
#include "account/VeliPhoneLoginViewController.h"
#include "browse/VelBrowseView.h"
#include "model/RecipeDetail.h"
#include "model/ChannelItem.h"
#include "model/RecipeTeaser.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/net/RequestLimits.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/TextField.h"
#include "player/VelVideoViewController.h"
#include "recipe/VelOtherInfoViewController.h"
#include "recipe/VelRecipeInfoOverlayView.h"
#include "recipe/VelRecipeThumbnail.h"
#include "search/VelSearchView.h"
#include "search/VelSearchViewController.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RememberedLogin.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopeGuard>

// The dead-end matrix of the root screens: each request the viewer's action sends, failed each
// way a request fails. Within the request's deadline and a second the overlay is gone and the
// viewer was told once; afterwards the same action works again. The table of cells (with those
// proven elsewhere) is printed at the end.
class TstDeadEnds : public QObject {
    Q_OBJECT

public:
    // Tablet actions come first and phone actions last; onPhone compares against PhoneChannel, so
    // a new phone action must go at or after PhoneChannel and a tablet action before it.
    enum class Action {
        TabletChannel, TabletLoadMore, TabletTileDetail, TabletPlaylistStep, TabletTileFavorite,
        TabletSearchCategories, TabletSearch, TabletLogin, TabletSocialLogin, TabletLogout, TabletShare,
        TabletTileUnfavorite,
        PhoneChannel, PhoneSubcategory, PhoneLoadMore, PhoneFavorites, PhoneInformation
    };
    // Registers Action with the meta-object system so it can be a QTest data column read back with
    // QFETCH.
    Q_ENUM(Action)

private:
    // The per-request deadline, set for ServiceAnswer requests in initTestCase; a failing row must
    // clear its overlay in under kDeadlineMs + 1000, i.e. 2500 ms.
    static constexpr int kDeadlineMs = 1500;
    // kServer is the expected message for a 500 on most actions, and for every fault on the
    // channel, load-more and subcategory actions; kOffline is expected for the connection faults
    // named in expectedMessage.
    static inline const QString kServer = QStringLiteral("Unable to connect Server!");
    static inline const QString kOffline = QStringLiteral("Please check your internet connectivity and try again");

    // Owns the demo service, the window and the tablet or phone screen; show() resets and rebuilds
    // its screen members.
    BrowseFixture f;
    // Records each alert the app presents; tests read alerts.shown and tap buttons by alert and
    // button index.
    RecordingAlertPresenter alerts;
    // The RecordApiHost setting read at start, written back by disarm after a refused fault has
    // pointed it at a closed port.
    QString recordHost;
    // One line per matrix row. A row starts as FAILED and is overwritten only at the very end of a
    // pass, so any early return leaves FAILED.
    QStringList table;
    // A QPointer reads null once its tile is destroyed, so a tile lost between prepare and act
    // shows up as null.
    QPointer<VelRecipeThumbnail> tile; // the one the tile rows tap
    // Starts at -1. prepare increments it before each of the four PhoneInformation rows, so those
    // rows open rows 0, 1, 2 and 3.
    int infoRow = -1;                   // the row whose information the phone opens
    // Created lazily by prepare for the share and social login rows and kept for every later row.
    std::unique_ptr<BrowserAgent> browser; // the viewer's browser, approving the social login

    // Relies on the enum order: every value from PhoneChannel onward is a phone action.
    static bool onPhone(Action action) { return action >= Action::PhoneChannel; }
    // The request's failure leaves nothing to tell: the screen goes on without what it asked for.
    static bool silent(Action action, const QString &fault)
    {
        // A session the service refuses with an error is not told: the login form stays as it was.
        if (action == Action::TabletSocialLogin)
            return fault == "500";
        // For these three actions every fault is silent; leftUsable then checks what the screen
        // was left with.
        return action == Action::TabletTileDetail || action == Action::TabletPlaylistStep || action == Action::TabletLogout;
    }
    // What the viewer is told, by action and fault.
    static QString expectedMessage(Action action, const QString &fault)
    {
        // Any fault other than "500" counts as a lost connection: "refused", "reset" and "stall"
        // all give true.
        const bool connectionLost = fault != "500";
        switch (action) {
        case Action::PhoneFavorites:
        case Action::PhoneInformation:
            return connectionLost ? kOffline : kServer;
        case Action::TabletTileFavorite:
            return QStringLiteral("Video not added to Favorites!");
        case Action::TabletTileUnfavorite:
            return QStringLiteral("Video not deleted from favorites!");
        case Action::TabletSearchCategories:
            return QStringLiteral("There are no categories for search.");
        case Action::TabletSearch:
            return QStringLiteral("There are no videos for the search made.");
        case Action::TabletLogin:
            return connectionLost ? kOffline : QStringLiteral("Invalid Username/Password!");
        case Action::TabletShare:
            return QStringLiteral("Could not connect to facebook, please try again later.");
        default:
            // Examples: TabletChannel with any fault gives kServer; TabletSocialLogin with "reset"
            // gives kOffline; TabletLogout gives an empty string, which the test treats as "no
            // alert expected".
            return silent(action, fault) ? QString() : connectionLost && action == Action::TabletSocialLogin ? kOffline : kServer;
        }
    }

    // The phone form is shown exactly when the fixture holds a phone controller; show() resets
    // both members before building one.
    bool phoneShown() const { return bool(f.phone); }
    View *rootView() { return phoneShown() ? f.phone->view() : f.screen->view(); }
    VelChannelPager &pager() { return phoneShown() ? f.phone->pager() : f.screen->pager(); }
    // Idle means the pager's set of in-progress downloads is empty; tests poll this together with
    // loaded teasers.
    bool idle() { return pager().pendingOperations().downloadInProgress().isEmpty(); }
    ChannelItemPtr row(int subcategory) { return pager().subcategoryAt(subcategory); }
    qsizetype teasersIn(int subcategory)
    {
        const ChannelItemPtr item = row(subcategory);
        // Gives 0 when the row does not exist yet or has not loaded its items, so waits can poll
        // it before any data arrives.
        return item && item->didLoadItems ? item->mCategoryItems->size() : 0;
    }
    // Counts rows of section 0 of the phone's thumbnail table, i.e. the teasers the phone is
    // listing.
    int phoneRows() { return f.phone->numberOfRowsInSection(f.phone->thumbnailsTableView(), 0); }
    // A progress overlay anywhere in the window: on the root, the search or login overlay, the video.
    bool overlayLeft() const
    {
        // An overlay counts only while it is still the one registered for its superview, so
        // detached or replaced overlays are ignored.
        for (ProgressOverlay *overlay : f.window->findChildren<ProgressOverlay *>()) {
            if (overlay->superview() && ProgressOverlay::overlayForView(overlay->superview()) == overlay)
                return true;
        }
        return false;
    }

    VelVideoViewController *video() const
    {
        // Null when no tablet screen exists or what it presents is not a video controller.
        return f.screen ? dynamic_cast<VelVideoViewController *>(f.screen->presentedViewController().get()) : nullptr;
    }
    VelSearchViewController *search() const
    {
        // Null when the tablet presents nothing or presents something other than the search
        // controller.
        return f.screen ? dynamic_cast<VelSearchViewController *>(f.screen->presentedViewController().get()) : nullptr;
    }
    VelOtherInfoViewController *phoneInformation() const
    {
        // Null when no phone screen exists or what it presents is not the information controller.
        return f.phone ? dynamic_cast<VelOtherInfoViewController *>(f.phone->presentedViewController().get()) : nullptr;
    }
    void closePhoneInformation()
    {
        if (!phoneInformation())
            return;
        // Leaves through the back button like a viewer would, then waits up to 10 s for the
        // dismissal to finish.
        phoneInformation()->backButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QTRY_VERIFY_WITH_TIMEOUT(!f.phone->presentedViewController(), 10000);
    }
    Button *facebookShareButton() const
    {
        // The panel's shared instance may not exist yet; the button is then null, which the share
        // waits in prepare poll for.
        VelRecipeInfoOverlayView *panel = VelRecipeInfoOverlayView::existingSharedInstance();
        return panel ? qobject_cast<Button *>(panel->viewWithTag(VelRecipeInfoOverlayView::FacebookTag)) : nullptr;
    }
    VelTopBarController *topBar() const { return f.screen->topBarController(); }
    // A tile of the shown rows that plays a video; with a heart, one that can still be added.
    VelRecipeThumbnail *visibleTile(bool withHeart) const
    {
        // Takes the first match in findChildren order. A tile needs a teaser with a video URL;
        // with withHeart its favorite button must also be shown and enabled.
        for (VelRecipeThumbnail *candidate : f.screen->view()->findChildren<VelRecipeThumbnail *>()) {
            const Button *heart = candidate->addToFavBtn();
            if (candidate->isVisible() && candidate->aReciepeTeaser()
                && !candidate->aReciepeTeaser()->mVideoURL.isEmpty()
                && (!withHeart || (heart && !heart->isHidden() && heart->isEnabled())))
                return candidate;
        }
        return nullptr;
    }
    void closeVideo()
    {
        if (!video())
            return;
        // Closes through the video controller itself, then waits until the tablet screen presents
        // nothing.
        video()->closeTheVideoView();
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->presentedViewController(), 10000);
    }
    void closeSearch()
    {
        if (!search())
            return;
        // Uses the close button, then waits until the tablet screen presents nothing.
        search()->closeButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->presentedViewController(), 10000);
    }
    void openSearch()
    {
        // Opens search from the top bar with no sender and waits until the search controller is
        // presented.
        topBar()->navigateToSearchScreen(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(search(), 10000);
    }
    void typeSearch(const QString &text)
    {
        // Clears the field first so text left from an earlier row does not join the query; Return
        // submits.
        QLineEdit *edit = search()->searchTextInputField()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void logInAsDemo()
    {
        // Marks the viewer as logged in by writing the demo session and username to the defaults,
        // without sending a login request.
        setSession(f.service.demoSessionId());
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("demo"), VelUserDefaultsKey::VelmoUsername);
    }
    void logOutLocally()
    {
        // Undoes logInAsDemo: an empty session removes the key rather than storing an empty
        // string.
        setSession({});
        UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::VelmoUsername);
    }
    void submitLogin()
    {
        // The weak reference to the last login controller built from the storyboard; initTestCase
        // registers RememberedLogin so the reference is kept.
        const std::shared_ptr<VelViewController> login = RememberedLogin::last().lock();
        QVERIFY(login);
        login->userNameTF()->lineEdit()->clear();
        QTest::keyClicks(login->userNameTF()->lineEdit(), "demo");
        login->passwordTF()->lineEdit()->clear();
        QTest::keyClicks(login->passwordTF()->lineEdit(), "demo");
        // Return on the password field submits the form after both fields are set to "demo".
        QTest::keyClick(login->passwordTF()->lineEdit(), Qt::Key_Return);
    }
    void confirmLogout()
    {
        // Expects the login button to raise exactly one confirmation, taps its button 1, then
        // drops it from the record so later counts see only what the logout itself shows.
        const qsizetype before = alerts.shown.size();
        topBar()->topBarView()->loginButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QCOMPARE(alerts.shown.size(), before + 1);
        QCOMPARE(alerts.shown.last().spec.message, QStringLiteral("Do you wish to logout?"));
        alerts.tap(int(before), 1); // "YES"
        alerts.shown.removeLast();
    }
    // The success word of an action that has one, taken off the record.
    void expectSuccessAlert(const QString &message)
    {
        // Two alerts are expected: the faulted run's alert (or the placeholder added for a silent
        // row) stays first, and the success alert comes second and is removed.
        QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 2, 10000);
        QCOMPARE(alerts.shown.last().spec.message, message);
        alerts.shown.removeLast();
    }

    // Does nothing when the wanted form is already on screen. Otherwise it resets screen, phone,
    // container, menu and window in that order and builds the other form.
    void show(bool phone)
    {
        if (phone == phoneShown() && f.window)
            return;
        f.screen.reset();
        f.phone.reset();
        f.container.reset();
        f.menu.reset();
        f.window.reset();
        if (phone)
            f.showPhoneScreen();
        else
            f.showScreen();
        // Waits up to 20 s for the channel list and then for a loaded, idle first row.
        QTRY_VERIFY_WITH_TIMEOUT(!pager().channelNames().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
        // The guest's login offer comes a second after the channels; it would otherwise wait
        // behind the first screen a row presents and cover the root after it.
        if (phone) {
            // On the phone the guest offer is a presented login controller, left through its back
            // action.
            QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<VeliPhoneLoginViewController *>(f.phone->presentedViewController().get()), 10000);
            static_cast<VeliPhoneLoginViewController *>(f.phone->presentedViewController().get())->back(nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!f.phone->presentedViewController(), 10000);
        } else {
            // On the tablet the offer is the top bar's login overlay, dismissed through the top
            // bar.
            QTRY_VERIFY_WITH_TIMEOUT(VelTopBarController::isLoginOverlayShown(), 10000);
            topBar()->dismissLoginViewController();
        }
        // Waits again for a loaded first row with no downloads pending once the offer is gone.
        QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
    }
    // A late snap of the tablet's tab strip would choose a channel again meanwhile.
    void waitForTabletStrip()
    {
        VelBrowseView *strip = f.screen->browseView();
        // Waits until the strip has no pending delayed calls, no animation in progress and no
        // animated offset or alpha on its category list.
        QTRY_VERIFY_WITH_TIMEOUT(DelayedCall::pendingCount(strip) == 0 && !strip->isAnimationInProgress()
                                     && !Animation::isAnimatingProperty(strip->categoryListView(), "contentOffset")
                                     && !Animation::isAnimatingProperty(strip->categoryListView(), "alpha"),
                                 10000);
    }
    void tapTabletChannel(int channel)
    {
        // Resets the load controller to its default before selecting the channel.
        f.screen->setLoadControllerToDefault();
        // Selects by strip label: channel 0 is the label at position 2, channel 3 the label at
        // position 5.
        f.screen->channelSelectionMade(f.screen->browseView()->labelAtPosition(channel + 2));
    }
    void showPhonePage(int index)
    {
        // Scrolls without animation so the current index can be checked at once.
        f.phone->circularScrollView()->scrollToPage(index, false);
        QCOMPARE(f.phone->circularScrollView()->currentIndex(), index);
    }
    void restPhoneTableAt(qreal offset)
    {
        TableView *table = f.phone->thumbnailsTableView();
        table->setContentOffset(QPointF(0, offset));
        // Calls the end-of-deceleration callback directly so the table reacts as if a scroll had
        // come to rest at that offset.
        f.phone->scrollViewDidEndDecelerating(table);
    }
    void setSession(const QString &session)
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // An empty session removes the key, which is how the screens see a guest.
        if (session.isEmpty())
            defaults.removeObjectForKey(VelUserDefaultsKey::SessionID);
        else
            defaults.setObject(session, VelUserDefaultsKey::SessionID);
    }

    // The request path each action is judged by: the fault is armed on it and the service's
    // request count for it is read. Load more, the phone subcategory and phone load more fall to
    // the default teasers path.
    static QString pathOf(Action action)
    {
        switch (action) {
        case Action::TabletChannel:
        case Action::PhoneChannel:
            return QStringLiteral("/browse/channel.php");
        case Action::PhoneFavorites:
            return QStringLiteral("/getFavorites.php");
        case Action::TabletTileDetail:
        case Action::TabletPlaylistStep:
        case Action::PhoneInformation:
            return QStringLiteral("/recipeInfo.php");
        case Action::TabletTileFavorite:
            return QStringLiteral("/addFavorite.php");
        case Action::TabletTileUnfavorite:
            return QStringLiteral("/removeFavorite.php");
        case Action::TabletSearchCategories:
            return QStringLiteral("/categoryMapper.php");
        case Action::TabletSearch:
            return QStringLiteral("/recipes.php");
        case Action::TabletLogin:
            return QStringLiteral("/login.php");
        case Action::TabletSocialLogin:
            return QStringLiteral("/tplogin.php");
        case Action::TabletShare: // the session the share opens first
            return QStringLiteral("/oauth/token");
        case Action::TabletLogout:
            return QStringLiteral("/logout.php");
        default:
            return QStringLiteral("/browse/teasers.php");
        }
    }
    // A connection refused: the record host's requests go to a closed port; the others, whose
    // address comes with the data or a setting of its own, are sent there by a redirect.
    static bool onRecordHost(Action action)
    {
        switch (action) {
        case Action::PhoneFavorites:
        case Action::PhoneInformation:
        case Action::TabletTileDetail:
        case Action::TabletPlaylistStep:
        case Action::TabletTileFavorite:
        case Action::TabletTileUnfavorite:
        case Action::TabletSearch:
        case Action::TabletLogin:
        case Action::TabletSocialLogin:
        case Action::TabletLogout:
            return true;
        default:
            return false;
        }
    }
    // Arms one fault on the action's path. "refused" on the record host only changes the setting
    // and returns true without arming the service. Every other refusal redirects the same path to
    // the closed port. "reset" truncates and resets, "stall" stalls, and any other value gives a
    // 500 with a replaced failure body. The setFault result lets the caller's QVERIFY catch a
    // fault the service refused.
    bool arm(Action action, const QString &fault)
    {
        DemoService::Fault armed;
        armed.path = pathOf(action);
        if (fault == "refused") {
            if (onRecordHost(action)) {
                Settings::sharedSettings().setValue(SettingKey::RecordApiHost, QStringLiteral("http://127.0.0.1:9"));
                return true;
            }
            armed.redirect = QStringLiteral("http://127.0.0.1:9") + armed.path;
        } else if (fault == "reset") {
            armed.truncate = armed.reset = true;
        } else if (fault == "stall") {
            armed.stall = true;
        } else {
            armed.status = 500;
            armed.replaceBody = true;
            armed.body = "{\"status\":\"fail\",\"message\":\"maintenance\"}";
        }
        return f.service.setFault(armed);
    }
    // Restores the record host and clears every service fault. It runs twice per row: once before
    // actsAgain and again from the scope guard.
    void disarm()
    {
        Settings::sharedSettings().setValue(SettingKey::RecordApiHost, recordHost);
        f.service.clearFaults();
    }

    // Brings the screen where the action sends its request.
    void prepare(Action action)
    {
        switch (action) {
        case Action::TabletChannel:
            waitForTabletStrip();
            // Moves to channel 3 first so that the later tap on channel 0 is a real change that
            // sends a request.
            tapTabletChannel(3);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            pager().dropFirstChannelListUnlessSelected(); // the first channel is asked for again
            break;
        case Action::TabletLoadMore:
            waitForTabletStrip();
            // Channel 1 is tapped only when it is not already selected, so a repeated row keeps
            // its loaded pages.
            if (pager().selectedChannel() != 1)
                tapTabletChannel(1); // Desserts: its first row has five pages
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            break;
        case Action::PhoneChannel:
            // Page 1 is shown and the first channel's list dropped, so returning to page 0 in act
            // must ask again.
            showPhonePage(1);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            pager().dropFirstChannelListUnlessSelected();
            break;
        case Action::PhoneSubcategory:
            // The first channel is asked for afresh, so its second row has no page yet.
            showPhonePage(1);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            pager().dropFirstChannelListUnlessSelected();
            showPhonePage(0);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            // Confirms the second row has no teasers, so the subcategory request in act is really
            // sent.
            QCOMPARE(teasersIn(1), 0);
            break;
        case Action::PhoneLoadMore:
            // Page 1 is set only when the pager shows another page.
            if (f.phone->circularScrollView()->currentIndex() != 1)
                showPhonePage(1);
            // Waits for at least 20 rows and an idle pager before resting the table at the
            // load-more offset.
            QTRY_VERIFY_WITH_TIMEOUT(phoneRows() >= 20 && idle(), 20000);
            break;
        case Action::PhoneFavorites:
            showPhonePage(0);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            // A session is stored so that page 4 asks for favorites rather than treating the
            // viewer as a guest.
            setSession(f.service.demoSessionId());
            break;
        case Action::TabletTileDetail:
        case Action::TabletTileFavorite:
            waitForTabletStrip();
            if (action == Action::TabletTileFavorite)
                logInAsDemo();
            // The favorite row needs a tile whose heart is shown and enabled; the detail row takes
            // any tile with a video.
            tile = visibleTile(action == Action::TabletTileFavorite);
            QVERIFY(tile);
            break;
        case Action::TabletPlaylistStep:
        case Action::TabletShare:
            waitForTabletStrip();
            if (action == Action::TabletShare && !browser)
                browser = std::make_unique<BrowserAgent>();
            tile = visibleTile(false);
            QVERIFY(tile);
            // Opens the video, and waits for its detail and the share button; the playlist step
            // and share act on this open video.
            tile->playVideo();
            QTRY_VERIFY_WITH_TIMEOUT(video() && video()->detailedRecipe() && facebookShareButton(), 10000);
            break;
        case Action::TabletSearchCategories:
            waitForTabletStrip();
            break;
        case Action::TabletTileUnfavorite: {
            // One favorite, shown on the favorites tab with its removal button.
            waitForTabletStrip();
            logInAsDemo();
            const QString session = UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID);
            // Adds the first teaser of row 0 as a favorite directly through the service, so the
            // favorites tab has one tile to remove.
            const QString add = QStringLiteral("/addFavorite.php?appId=4&siteId=46&auth-token=%1&session-id=%2&videoId=%3")
                                    .arg(f.service.setting(SettingKey::AccessToken), session,
                                         row(0)->mCategoryItems->first()->mNodeID);
            QByteArray answer;
            QCOMPARE(f.service.rawRequest("GET", add.toUtf8(), {}, &answer), 200);
            topBar()->navigateToFavoriteScreen(nullptr);
            QCOMPARE(f.screen->kLoadController(), VelLoadMode::Favorites);
            // The assignment inside the condition keeps retrying until a removable tile appears
            // and no overlay is left.
            QTRY_VERIFY_WITH_TIMEOUT((tile = visibleTile(true)) && !overlayLeft(), 10000);
            break;
        }
        case Action::TabletSearch:
            waitForTabletStrip();
            openSearch();
            // The category table must be visible and the overlay gone before the search query is
            // typed.
            QTRY_VERIFY_WITH_TIMEOUT(!search()->searchView()->categoryNamesTableView()->isHidden() && !overlayLeft(), 10000);
            break;
        case Action::TabletLogin:
        case Action::TabletSocialLogin:
            waitForTabletStrip();
            if (action == Action::TabletSocialLogin && !browser)
                browser = std::make_unique<BrowserAgent>();
            // Cleared first so that the lock() check after navigation proves a new login
            // controller was made.
            RememberedLogin::last().reset();
            topBar()->navigateToLoginScreen(topBar()->topBarView()->loginButton());
            QVERIFY(RememberedLogin::last().lock());
            break;
        case Action::TabletLogout:
            waitForTabletStrip();
            logInAsDemo();
            break;
        case Action::PhoneInformation:
            showPhonePage(0);
            QTRY_VERIFY_WITH_TIMEOUT(phoneRows() > 0 && idle(), 20000);
            ++infoRow; // the screen keeps the detail it showed last, and would not ask again
            break;
        }
    }
    // Performs the single viewer action whose request is faulted; every row runs it once in the
    // test, and some rows again in actsAgain.
    void act(Action action)
    {
        switch (action) {
        case Action::TabletChannel:
            tapTabletChannel(0);
            break;
        case Action::TabletLoadMore:
            // Loads more for row 0 of section 0, the first row of the channel chosen in prepare.
            f.screen->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
            break;
        case Action::PhoneChannel:
            showPhonePage(0);
            break;
        case Action::PhoneSubcategory:
            f.phone->getSelectedSubcategory(1);
            break;
        case Action::PhoneLoadMore:
            // Resting exactly at the load-more offset triggers the next page.
            restPhoneTableAt(VelCategoryViewController::kLoadMoreOffset);
            break;
        case Action::PhoneFavorites:
            // Page 4 is the favorites page; the logout test checks that the phone's load mode
            // becomes Favorites there.
            showPhonePage(4);
            break;
        case Action::TabletTileDetail:
            tile->playVideo();
            break;
        case Action::TabletPlaylistStep:
            video()->playNextVideo();
            break;
        case Action::TabletTileFavorite:
        case Action::TabletTileUnfavorite:
            // The same heart button adds on a channel tile and removes on the favorites tab.
            tile->addToFavBtn()->sendActionsForControlEvents(Control::TouchUpInside);
            break;
        case Action::TabletSearchCategories:
            openSearch();
            break;
        case Action::TabletSearch:
            typeSearch(QStringLiteral("chicken"));
            break;
        case Action::TabletLogin:
            submitLogin();
            break;
        case Action::TabletSocialLogin:
            RememberedLogin::last().lock()->facebookButton()->sendActionsForControlEvents(Control::TouchUpInside);
            break;
        case Action::TabletShare:
            facebookShareButton()->sendActionsForControlEvents(Control::TouchUpInside);
            break;
        case Action::TabletLogout:
            confirmLogout();
            break;
        case Action::PhoneInformation:
            // A null sender; infoRow selects which row's information is opened.
            f.phone->thumbnailDidLaunchInfoForIndex(nullptr, infoRow);
            break;
        }
    }
    // A silent failure: what the screen is left with, once the request has surely ended.
    void leftUsable(Action action)
    {
        // Tile detail and playlist step must leave a playing video with no detail. A failed social
        // login keeps the form usable with no stored name or session. A failed logout still ends
        // the session locally and returns to channels.
        switch (action) {
        case Action::TabletTileDetail:
        case Action::TabletPlaylistStep:
            // The video plays on without details; none of the previous recipe's are kept for it.
            QVERIFY(video());
            QVERIFY(video()->moviePlayerController());
            QVERIFY(!video()->detailedRecipe());
            break;
        case Action::TabletSocialLogin:
            QVERIFY(VelTopBarController::isLoginOverlayShown());
            QVERIFY(RememberedLogin::last().lock()->facebookButton()->isEnabled());
            QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::FBUserName).isEmpty());
            QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty());
            break;
        case Action::TabletLogout:
            QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty());
            QCOMPARE(topBar()->topBarView()->loginButton()->currentTitle(), QStringLiteral("LOGIN"));
            QCOMPARE(f.screen->kLoadController(), VelLoadMode::Channels);
            break;
        default:
            break;
        }
    }
    // The same action, without the fault, does what it is for.
    void actsAgain(Action action, qsizetype teasersBefore, const QString &fault)
    {
        // Runs the action again with no fault and checks its normal result; teasersBefore is the
        // count taken before the fault, and fault selects the expected removal message.
        switch (action) {
        case Action::TabletChannel:
            tapTabletChannel(0);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 10000);
            // Channel 0's first row must belong to "Quick & Easy", proving the channel loaded
            // rather than stale rows.
            QCOMPARE(row(0)->mParentCategoryName, QString("Quick & Easy"));
            break;
        case Action::TabletLoadMore:
            act(action);
            // One page adds 20 teasers: with 20 before the fault the row must reach 40.
            QTRY_COMPARE_WITH_TIMEOUT(teasersIn(0), teasersBefore + 20, 10000);
            break;
        case Action::PhoneChannel:
            showPhonePage(1); // the tabs move again
            showPhonePage(0);
            QTRY_COMPARE_WITH_TIMEOUT(phoneRows(), 20, 10000);
            QCOMPARE(f.phone->selectedSubCategoryDetails()->first()->mParentCategoryName, QString("Quick & Easy"));
            break;
        case Action::PhoneSubcategory:
            act(action);
            // The second subcategory lists 19 rows, all from "Five Ingredients".
            QTRY_COMPARE_WITH_TIMEOUT(phoneRows(), 19, 10000);
            QCOMPARE(f.phone->selectedSubCategoryDetails()->first()->mSubCategoryName, QString("Five Ingredients"));
            break;
        case Action::PhoneLoadMore:
            restPhoneTableAt(VelCategoryViewController::kLoadMoreOffset + 1);
            // Example: 20 rows before the failed load more must grow to 40.
            QTRY_COMPARE_WITH_TIMEOUT(qsizetype(phoneRows()), teasersBefore + 20, 10000);
            break;
        case Action::PhoneFavorites:
            // The session is cleared first, so page 1 loads as channels for a guest.
            setSession({});
            showPhonePage(1);
            QCOMPARE(f.phone->kLoadController(), VelLoadMode::Channels);
            QTRY_VERIFY_WITH_TIMEOUT(phoneRows() > 0 && idle(), 10000);
            break;
        case Action::TabletTileDetail:
            // The video left open by the failed run is closed before the tile is tapped again.
            closeVideo();
            tile->playVideo();
            QTRY_VERIFY_WITH_TIMEOUT(video() && video()->detailedRecipe(), 10000);
            closeVideo();
            break;
        case Action::TabletPlaylistStep:
            video()->playNextVideo();
            QTRY_VERIFY_WITH_TIMEOUT(video()->detailedRecipe(), 10000);
            // The fetched detail must match the title of the teaser now playing, not the previous
            // video's.
            QCOMPARE(video()->detailedRecipe()->mTitle, video()->aReciepeTeaser()->mTitle);
            closeVideo();
            break;
        case Action::TabletTileFavorite:
            QVERIFY(tile->addToFavBtn()->isEnabled());
            act(action);
            expectSuccessAlert(QStringLiteral("Video added to Favorites!"));
            // Returns to guest state so later rows start logged out.
            logOutLocally();
            break;
        case Action::TabletSearchCategories:
            closeSearch();
            openSearch();
            QTRY_VERIFY_WITH_TIMEOUT(!search()->searchView()->categoryNamesTableView()->isHidden(), 10000);
            closeSearch();
            break;
        case Action::TabletSearch:
            act(action);
            QTRY_VERIFY_WITH_TIMEOUT(!f.screen->presentedViewController(), 10000);
            QVERIFY(f.screen->totalSearchRecipesCount() > 0);
            topBar()->navigateToHomeScreen(nullptr);
            QCOMPARE(f.screen->kLoadController(), VelLoadMode::Channels);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 10000);
            break;
        case Action::TabletLogin:
        case Action::TabletSocialLogin:
            act(action);
            expectSuccessAlert(QStringLiteral("Login successful!"));
            QTRY_VERIFY_WITH_TIMEOUT(!VelTopBarController::isLoginOverlayShown(), 10000);
            QVERIFY(!UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty());
            break;
        case Action::TabletTileUnfavorite: {
            QVERIFY(tile->addToFavBtn()->isEnabled());
            const QString removed = tile->aReciepeTeaser()->mRecipeID;
            act(action);
            QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 2, 10000);
            // Unless refused, the fault only took the answer of a removal the service had made: the
            // retry is refused, and the list asked for again no longer holds the favorite either way.
            QCOMPARE(alerts.shown.last().spec.message, fault == "refused" ? QStringLiteral("Video deleted from favorites!")
                                                                          : QStringLiteral("Video not deleted from favorites!"));
            // Counts favorites-list requests before the alert is tapped, so the reload the tap
            // starts can be seen.
            const qsizetype lists = f.service.requests(pathOf(Action::PhoneFavorites)).size();
            // Taps button 0 of the second alert and removes that alert from the record, leaving
            // only the faulted run's alert.
            alerts.tap(1, 0);
            alerts.shown.removeAt(1);
            QTRY_VERIFY_WITH_TIMEOUT(f.service.requests(pathOf(Action::PhoneFavorites)).size() > lists, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!overlayLeft(), 10000);
            QTest::qWait(200);
            if (alerts.shown.size() == 2) { // none left, which is said
                QCOMPARE(alerts.shown.last().spec.message, QStringLiteral("No videos to list for now."));
                alerts.tap(1, 0);
                alerts.shown.removeAt(1);
            }
            QVERIFY(!VelAppGlobals::sharedAppGlobals().isFavorite(removed));
            break;
        }
        case Action::TabletShare:
            QVERIFY(video());
            act(action);
            expectSuccessAlert(QStringLiteral("Posted successfully."));
            closeVideo();
            break;
        case Action::TabletLogout: {
            // Logs in again and confirms; exactly one more logout request must reach the service.
            const qsizetype sent = f.service.requests(pathOf(action)).size();
            logInAsDemo();
            confirmLogout();
            QTRY_COMPARE_WITH_TIMEOUT(f.service.requests(pathOf(action)).size(), sent + 1, 10000);
            break;
        }
        case Action::PhoneInformation:
            // The information screen opened by the failed run is still shown, without a detail.
            QVERIFY(phoneInformation());
            QVERIFY(!phoneInformation()->detailedRecipe());
            closePhoneInformation();
            act(action);
            QTRY_VERIFY_WITH_TIMEOUT(phoneInformation() && phoneInformation()->detailedRecipe(), 10000);
            // The detail's title must match the teaser in row infoRow of the listed subcategory.
            QCOMPARE(phoneInformation()->detailedRecipe()->mTitle, f.phone->selectedSubCategoryDetails()->at(infoRow)->mTitle);
            closePhoneInformation();
            break;
        }
    }

private slots:
    // Prepares the fixture, failing with the service's error, registers RememberedLogin for the
    // storyboard's login controller, and saves the record host. It then sets the ServiceAnswer
    // deadline to kDeadlineMs, keeping its existing body limit.
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.service.errorString()));
        Storyboard::registerClass<RememberedLogin>("MainStoryboard", "LoginViewController");
        recordHost = Settings::sharedSettings().value(SettingKey::RecordApiHost);
        RequestLimits::setForKind(RequestKind::ServiceAnswer,
                                  {RequestLimits::forKind(RequestKind::ServiceAnswer).maxBodyBytes, kDeadlineMs});
    }

    void aFailedRequestLeavesTheScreenUsable_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("fault");
        const QList<std::pair<Action, const char *>> actions{
            {Action::TabletChannel, "tablet: channel tab"},
            {Action::TabletLoadMore, "tablet: load more"},
            {Action::TabletTileDetail, "tablet: tile tap -> recipe detail"},
            {Action::TabletPlaylistStep, "tablet: playlist step -> recipe detail"},
            {Action::TabletTileFavorite, "tablet: favorite add from a tile"},
            {Action::TabletTileUnfavorite, "tablet: favorite removal from a tile"},
            {Action::TabletSearchCategories, "tablet: search categories"},
            {Action::TabletSearch, "tablet: search"},
            {Action::TabletLogin, "tablet: login"},
            {Action::TabletSocialLogin, "tablet: social login"},
            {Action::TabletLogout, "tablet: logout"},
            {Action::TabletShare, "tablet: share from the panel, opening the social session"},
            {Action::PhoneChannel, "phone: channel page"},
            {Action::PhoneSubcategory, "phone: subcategory from the menu"},
            {Action::PhoneLoadMore, "phone: load more"},
            {Action::PhoneFavorites, "phone: favorites page"},
            {Action::PhoneInformation, "phone: information screen"},
        };
        // 17 actions times 4 faults give 68 rows, tagged for example "tablet: login / stall".
        for (const auto &[action, name] : actions) {
            for (const char *fault : {"refused", "reset", "stall", "500"})
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(name), QLatin1String(fault))))
                    << action << QString::fromLatin1(fault);
        }
    }

    void aFailedRequestLeavesTheScreenUsable()
    {
        QFETCH(Action, action);
        QFETCH(QString, fault);
        // The data tag names the table line for this row.
        const QString cell = QString::fromUtf8(QTest::currentDataTag());
        table << cell + QStringLiteral(": FAILED");
        // The guard runs on every exit, including a failed QVERIFY, and returns the app to a
        // logged-out channel view with no faults armed.
        auto restore = qScopeGuard([this] {
            disarm();
            if (f.phone)
                closePhoneInformation();
            if (f.screen) {
                closeVideo();
                closeSearch();
                if (VelTopBarController::isLoginOverlayShown())
                    topBar()->dismissLoginViewController();
            }
            if (f.screen && f.screen->kLoadController() != VelLoadMode::Channels)
                topBar()->navigateToHomeScreen(nullptr);
            logOutLocally();
            UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::FBUserName);
            VelFaceBookManager::sharedManager().closeActiveSessionAndClearToken();
        });

        show(onPhone(action));
        prepare(action);
        // Checks inside helpers return only from the helper, so the test stops here if prepare
        // recorded a failure.
        if (QTest::currentTestFailed())
            return;
        // Phone load more counts table rows; every other action counts the teasers of row 0.
        const qsizetype before = action == Action::PhoneLoadMore ? phoneRows() : teasersIn(0);
        QVERIFY(arm(action, fault));
        // Cleared after arming, so only alerts caused by the action are counted.
        alerts.shown.clear();
        const QString expected = expectedMessage(action, fault);
        // The path's request count before acting, so a silent row can wait for its request to
        // arrive.
        const qsizetype sent = f.service.requests(pathOf(action)).size();

        QElapsedTimer clock;
        clock.start();
        act(action);
        if (expected.isEmpty()) {
            // The request surely ended by then: loopback fails at once.
            if (fault != "refused") // a social login first goes through the browser
                QTRY_VERIFY_WITH_TIMEOUT(f.service.requests(pathOf(action)).size() > sent, 10000);
            // A stall waits out the deadline plus 500 ms, 2000 ms in all; other faults wait 500
            // ms.
            QTest::qWait(fault == "stall" ? kDeadlineMs + 500 : 500);
        }
        else
            QTRY_VERIFY_WITH_TIMEOUT(!alerts.shown.isEmpty(), kDeadlineMs + 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!overlayLeft(), kDeadlineMs + 5000);
        const qint64 elapsed = clock.elapsed();
        // The elapsed time includes the silent waits: a stalled silent row spends at least 2000
        // ms, still under the 2500 ms limit.
        QVERIFY2(elapsed < kDeadlineMs + 1000, qPrintable(QString::number(elapsed)));
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 2000);
        QTest::qWait(200); // a second word would come now
        if (expected.isEmpty()) {
            QVERIFY2(alerts.shown.isEmpty(), qPrintable(alerts.shown.first().spec.message));
            leftUsable(action);
            alerts.shown.append(RecordingAlertPresenter::Shown{}); // counted as the one word below
        } else {
            // Exactly one alert with exactly the expected text.
            QCOMPARE(alerts.shown.size(), 1);
            QCOMPARE(alerts.shown.first().spec.message, expected);
        }
        if (action == Action::PhoneSubcategory) // the rows before are not this subcategory's
            QCOMPARE(phoneRows(), 0);

        disarm();
        // The fault is removed before the retry, so the retry's requests reach the service
        // normally.
        actsAgain(action, before, fault);
        if (QTest::currentTestFailed())
            return;
        // Each success alert is removed by the helpers, so only the faulted run's alert, or the
        // placeholder, remains.
        QCOMPARE(alerts.shown.size(), 1);
        // The FAILED line is replaced only after every check passed; alerted rows record the
        // message and elapsed time.
        table.last() = expected.isEmpty()
                           ? QStringLiteral("%1: passed (nothing to tell, nothing left)").arg(cell)
                           : QStringLiteral("%1: passed (\"%2\" after %3 ms)").arg(cell, expected).arg(elapsed);
    }

    // A logout on the phone's favorites page leaves it, and the list still on its way for the
    // ended session fills nothing.
    void logoutLeavesTheFavoritesPageAndTheirLateAnswer()
    {
        // Starts on the phone at the first channel page with a loaded, idle first row.
        show(true);
        showPhonePage(0);
        QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
        const QString session = f.service.demoSessionId();
        QVERIFY(!session.isEmpty());
        // Adds one favorite directly through the service so the favorites page has something to
        // ask for.
        const QString target = QStringLiteral("/addFavorite.php?appId=4&siteId=46&auth-token=%1&session-id=%2&videoId=%3")
                                   .arg(f.service.setting(SettingKey::AccessToken), session,
                                        row(0)->mCategoryItems->first()->mNodeID);
        QByteArray answer;
        QCOMPARE(f.service.rawRequest("GET", target.toUtf8(), {}, &answer), 200);
        // The add must answer with an "ok" status, or the answer is printed.
        QVERIFY2(answer.contains("\"ok\""), answer.constData());
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("demo"), VelUserDefaultsKey::VelmoUsername);
        setSession(session);
        auto restore = qScopeGuard([this] {
            disarm();
            setSession({});
            UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::VelmoUsername);
        });
        // Delays the favorites answer by 1000 ms so that it arrives after the logout below.
        DemoService::Fault slow;
        slow.path = QStringLiteral("/getFavorites.php");
        slow.delayMs = 1000;
        QVERIFY(f.service.setFault(slow));

        showPhonePage(4);
        QCOMPARE(f.phone->kLoadController(), VelLoadMode::Favorites);
        alerts.shown.clear();
        // Opens the side menu; loggedStatus(true) raises the logout confirmation, whose button 1
        // is tapped.
        f.phone->menu();
        f.menu->loggedStatus(true);
        QCOMPARE(alerts.shown.size(), 1);
        alerts.tap(0, 1); // "YES"
        QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty());
        // Closes the menu without animation and re-enables the page strip so the phone can move
        // back to page 0.
        f.container->setMenuState(SideMenuContainer::MenuState::Closed, false);
        f.phone->enablePageStrip();
        QTRY_COMPARE_WITH_TIMEOUT(f.phone->circularScrollView()->currentIndex(), 0, 5000);
        QCOMPARE(f.phone->kLoadController(), VelLoadMode::Channels);

        // The favorites answer comes after the logout.
        QTest::qWait(slow.delayMs + 500);
        // By now the delayed answer has come; it must not leave an overlay on the root view.
        QVERIFY(!ProgressOverlay::overlayForView(rootView()));
        const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
        // The shared favorites list must be absent or empty: the late answer filled nothing.
        QVERIFY(!favorites || favorites->isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(phoneRows() > 0 && idle(), 10000);
        // Every listed teaser must come from the channel page, not from the dropped favorites.
        for (const RecipeTeaserPtr &teaser : *f.phone->selectedSubCategoryDetails())
            QCOMPARE(teaser->mParentCategoryName, QString("Quick & Easy"));
        QCOMPARE(alerts.shown.size(), 1); // no word about the dropped list
    }

    // Restores the default request limits, adds lines for cells covered by other tests, and prints
    // the whole matrix.
    void cleanupTestCase()
    {
        RequestLimits::restoreDefaults();
        const QString faults = QStringLiteral("refused, reset, stall, 500");
        table << QStringLiteral("tablet: favorites tab / %1: tst_favoritestab favoritesTabFailureLiftsTheOverlayAndSaysSo").arg(faults)
              << QStringLiteral("cast connect / drop: tst_castsession receiverVanishes, silentReceiverIsLostAndRejoined, "
                                "receiverLostBeforeTheFirstMediaStatus")
              << QStringLiteral("cast load / drop, unanswered, refused: tst_castsession unansweredLoad, "
                                "loadFailureAlertsAndClosesTheVideo, castBeforeTheApplicationRuns")
              << QStringLiteral("cast pause, seek / unanswered, refused, drop: tst_castsession failedMediaCommand");
        // Not yet driven through a root screen; the screens' own tests fail some of their requests.
        const QList<std::pair<const char *, const char *>> elsewhere{
            {"information panel", "the tile tap and playlist rows: the panel shows the video screen's detail"},
            {"social login at the provider", "tst_socialsession failedLoginClosesTheSession"},
            {"share with the social session open, tweet", "tst_recipeinfopanel facebookShare, tweetOutcome: the app itself sends no request"},
        };
        for (const auto &[action, covered] : elsewhere)
            table << QStringLiteral("%1 / %2: not in this matrix (in part: %3)")
                         .arg(QLatin1String(action), faults, QLatin1String(covered));
        // Prints the header with the deadline, then each row's line.
        qInfo().noquote() << "Dead-end matrix (" << kDeadlineMs << "ms deadline):";
        for (const QString &line : std::as_const(table))
            qInfo().noquote() << "  " << line;
    }
};

QTEST_MAIN(TstDeadEnds)
#include "tst_deadends.moc"
