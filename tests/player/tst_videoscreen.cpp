/*
 * Tests the tablet and phone video screens: playlist arrows, the overlay's icons and strip,
 * stepping on when a video ends, alerts for clips that cannot play, late recipe details, and ads
 * between playlist steps. The quick tests build a screen on a throwaway playlist with
 * screenWithOverlay and drive its controls directly. The slower ones start a local DemoService,
 * present the screen over a root controller the way the browse screen does, and wait on real
 * playback. Every test shares the app-wide selected playlist and index in VelAppGlobals, which
 * cleanup resets after each test function. Playlist switches are counted through
 * PlaylistIconSelected notifications.
 */
#include "support/TestMain.h"
#include "support/DemoService.h"
#include "support/RecordingAlertPresenter.h"

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFPlayerViewController.h"
#include "player/VelVideoOverlayView.h"
#include "player/VelVideoPlayListView.h"
#include "player/VelVideoViewController.h"
#include "player/VeliPhoneVideoViewController.h"

#include "ads/VelYuMeAdViewController.h"
#include "ads/YuMeInterface.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/Label.h"
#include "recipe/VelRecipeInfoOverlayView.h"
#include "recipe/VelRecipeThumbnail.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Builds one video teaser per path, giving each a title, recipe ID and node ID derived from its
// index. For example, index 1 gets "Recipe 1", recipe ID "1001" and node ID "2001". With a
// service, each path becomes an address on that service; with null, the path string is stored
// unchanged.
RecipeTeaserListPtr playlistOf(const QStringList &videoPaths, const DemoService *service)
{
    auto list = std::make_shared<RecipeTeaserList>();
    for (int i = 0; i < videoPaths.size(); ++i) {
        auto teaser = std::make_shared<RecipeTeaser>();
        teaser->mTitle = QStringLiteral("Recipe %1").arg(i);
        teaser->mRecipeID = QString::number(1000 + i);
        teaser->mNodeID = QString::number(2000 + i);
        teaser->mType = QStringLiteral("video");
        // A null service is how screenWithOverlay passes ready-made addresses through as they are.
        teaser->mVideoURL = service ? service->url(videoPaths.at(i)).toString() : videoPaths.at(i);
        list->append(teaser);
    }
    return list;
}

// Counts the playlist switches the overlay posts.
class SwitchCounter {
public:
    // Only notifications posted after construction are counted. A test can therefore set up a
    // screen first and build the counter just before the action it measures.
    SwitchCounter()
    {
        NotificationCenter::defaultCenter().addObserver(&m_observer, VelNotification::PlaylistIconSelected,
                                                        [this](const Notification &) { ++count; });
    }
    // Raised once per PlaylistIconSelected post seen by this instance.
    int count = 0;

private:
    // The context object the observer is registered under; it lives exactly as long as the
    // counter.
    QObject m_observer;
};

// Taps the picture of the strip tile with the given index.
bool tapStripTile(VelVideoPlayListView *strip, int index)
{
    // Tiles are matched by tag, which is compared with the playlist index. The first tile with
    // that tag decides the result.
    for (VelRecipeThumbnail *tile : strip->findChildren<VelRecipeThumbnail *>()) {
        if (tile->tag() != index)
            continue;
        ImageView *picture = tile->findChild<ImageView *>();
        if (!picture)
            return false;
        // The click goes to the tile's picture rather than to the tile, at a point 10 points
        // inside its top-left corner. Returns false when no tile has the tag or the matching tile
        // has no picture.
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
        return true;
    }
    return false;
}

// The demo service, a window of the form's size with a plain root screen, and a playlist of two
// of the service's clips (2 s, then 3 s) with the first one selected.
struct PlaybackStage {
    // Must stay running for the whole test, since the playlist addresses and the client settings
    // point at it.
    DemoService service;
    std::unique_ptr<Window> window;
    ViewControllerPtr root;
    RecipeTeaserListPtr list;

    // Returns false, without building anything, when the service did not start or its client
    // configuration cannot be loaded. Callers then report the service's errorString.
    bool start(const QSizeF &size)
    {
        if (!service.isRunning() || !Settings::sharedSettings().load(service.clientConfigPath()))
            return false;
        window = std::make_unique<Window>(size);
        root = ViewController::create<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Two clips, so the first step is to the last teaser. The right arrow is then disabled,
        // and that is asserted later.
        list = playlistOf({QStringLiteral("/media/clip2.mp4"), QStringLiteral("/media/clip1.mp4")}, &service);
        VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(list);
        VelAppGlobals::sharedAppGlobals().setSelectedRecipe(0);
        return true;
    }
};

// Switches the screen as the browse screen's observer does.
void followSwitches(const std::shared_ptr<VelVideoViewController> &screen)
{
    // The guard keeps the callback from reaching a destroyed screen when a post comes after the
    // screen is gone.
    QPointer<VelVideoViewController> guarded(screen.get());
    NotificationCenter::defaultCenter().addObserver(screen.get(), VelNotification::PlaylistIconSelected,
                                                    [guarded](const Notification &) {
        if (guarded)
            guarded->playListIconSelected();
    });
}
} // namespace

// Each *_data slot supplies the rows for the slot of the same name without the suffix. The quick
// tests use port-9 addresses and no service; the playback tests wait on real clips with long
// timeouts.
class TestVideoScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void overlayArrows_data();
    void overlayArrows();
    void nextFromSecondToLastReachesTheLast();
    void previousFromIndexOneReachesTheFirst();
    void endOfVideoStepsOnlyWhileNextIsAllowed_data();
    void endOfVideoStepsOnlyWhileNextIsAllowed();
    void iconsToggleInformationPanelAndStrip();
    void tappingTheCurrentTeaserInTheStripRepostsTheSwitch();
    void playingTileIsDrawnWholeAboveTheStrip();
    void stripTapSetsBothArrowsByTheIndex_data();
    void stripTapSetsBothArrowsByTheIndex();
    void stepOntoATeaserWithoutVideoSaysSoAndMovesOn();
    void playsStepsToTheNextTeaserAndClosesWithEscape();
    void aLateDetailOfTheTeaserBeforeIsDropped();
    void aScreenThatCannotPlayGoesAwayWithOneMessage_data();
    void aScreenThatCannotPlayGoesAwayWithOneMessage();
    void emptyVideoAddressPresentsNothing_data();
    void emptyVideoAddressPresentsNothing();
    void aDueAdPlaysBeforeThePlaylistStepAndTheNextTeaserAlwaysStarts_data();
    void aDueAdPlaysBeforeThePlaylistStepAndTheNextTeaserAlwaysStarts();
    void phoneEndOfVideoStepsUpToTheLastTeaser_data();
    void phoneEndOfVideoStepsUpToTheLastTeaser();
    void phonePlaysOnToTheLastTeaserWithoutOverlay();

private:
    // Defaults to the tablet screen; the phone test passes VeliPhoneVideoViewController.
    template <class Screen = VelVideoViewController>
    static std::shared_ptr<Screen> presentVideoScreen(const ViewControllerPtr &root, const RecipeTeaserPtr &teaser);
    // Declared before m_adSdk, so it is destroyed after the SDK that was given its path.
    QTemporaryDir m_adCache;
    // Owned here for the whole run, because it is installed as the shared ad SDK and the ad test
    // checks that the ad interface hands back this same pointer.
    std::unique_ptr<VastAdSdk> m_adSdk;
    std::shared_ptr<VelVideoViewController> screenWithOverlay(int count, int index);
};

void TestVideoScreen::initTestCase()
{
    // The cache directory is the temporary directory created with the test object.
    m_adSdk = std::make_unique<VastAdSdk>(m_adCache.path());
    VideoAdSdk::setSharedInstance(m_adSdk.get()); // before the ad interface takes the handle
    // Lets the ad screen be created by that storyboard identifier when an ad is due.
    Storyboard::registerClass<VelYuMeAdViewController>("MainStoryboard", "YuMeAdViewController");
}

void TestVideoScreen::cleanup()
{
    // Cleared so that no test inherits the previous test's playlist or position.
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(nullptr);
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(0);
}

// Builds a tablet screen on a playlist of count teasers with the given index selected, both in the
// globals and on the screen, and adds the overlay. No switch observer is registered, so arrow taps
// only post notifications. Tests that need the screen to follow the switch call followSwitches.
std::shared_ptr<VelVideoViewController> TestVideoScreen::screenWithOverlay(int count, int index)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("http://127.0.0.1:9/clip%1.mp4").arg(i);
    RecipeTeaserListPtr list = playlistOf(paths, nullptr);
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(list);
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(index);
    auto screen = ViewController::create<VelVideoViewController>();
    // list->value returns a null teaser when index is outside the list, as in the empty-list row.
    screen->setAReciepeTeaser(list->value(index));
    // The frame is set before the overlay is added; the strip and panel frames asserted later are
    // laid out from this 1024 by 768 size.
    screen->view()->setFrame(QRectF(0, 0, 1024, 768));
    screen->playerControlView()->show();
    screen->addTheOverlayForRecipe();
    return screen;
}

// What the browse screen does when a tile is tapped.
template <class Screen>
std::shared_ptr<Screen> TestVideoScreen::presentVideoScreen(const ViewControllerPtr &root, const RecipeTeaserPtr &teaser)
{
    // Same observer wiring as followSwitches, registered before presentation so that switches
    // posted during playback reach the screen.
    auto screen = ViewController::create<Screen>();
    QPointer<Screen> guarded(screen.get());
    NotificationCenter::defaultCenter().addObserver(screen.get(), VelNotification::PlaylistIconSelected,
                                                    [guarded](const Notification &) {
        if (guarded)
            guarded->playListIconSelected();
    });
    // The teaser and the delegate are set by property name, as the browse screen does, and the
    // delegate is the root controller.
    screen->setProperty("aReciepeTeaser", QVariant::fromValue(teaser));
    screen->setProperty("delegate", QVariant::fromValue<QObject *>(root.get()));
    root->presentViewController(screen, false);
    return screen;
}

void TestVideoScreen::overlayArrows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    // Each row is count, index, then the expected enabled state of the left and right arrows.
    QTest::newRow("one teaser") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
    // The bound is compared unsigned: an empty list never reads as "at the end".
    QTest::newRow("empty list") << 0 << 0 << false << true;
}

void TestVideoScreen::overlayArrows()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(bool, left);
    QFETCH(bool, right);
    // The globals and the screen both point at the given index before the overlay reads them.
    auto screen = screenWithOverlay(count, index);
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    QVERIFY(overlay);
    // The overlay found through the screen must be the same object the control view holds as its
    // main overlay.
    QCOMPARE(screen->playerControlView()->mainOverlay(), static_cast<View *>(overlay));
    QCOMPARE(overlay->leftArrow()->isEnabled(), left);
    QCOMPARE(overlay->rightArrow()->isEnabled(), right);
}

void TestVideoScreen::nextFromSecondToLastReachesTheLast()
{
    SwitchCounter switches;
    auto screen = screenWithOverlay(3, 1);
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    // TouchUpInside runs the arrow's action without any mouse event.
    overlay->rightArrow()->sendActionsForControlEvents(Control::TouchUpInside);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 2);
    // Exactly one post per step: the arrow moves the index from 1 to 2 and announces the switch
    // once.
    QCOMPARE(switches.count, 1);
    QVERIFY(!overlay->rightArrow()->isEnabled());
    QVERIFY(overlay->leftArrow()->isEnabled());
}

void TestVideoScreen::previousFromIndexOneReachesTheFirst()
{
    SwitchCounter switches;
    auto screen = screenWithOverlay(3, 1);
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    overlay->leftArrow()->sendActionsForControlEvents(Control::TouchUpInside);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 0);
    QCOMPARE(switches.count, 1);
    QVERIFY(!overlay->leftArrow()->isEnabled());
    QVERIFY(overlay->rightArrow()->isEnabled());
}

void TestVideoScreen::endOfVideoStepsOnlyWhileNextIsAllowed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("switchesPosted");
    QTest::addColumn<int>("indexAfter");
    // Each row is count, index, the number of switches posted and the index afterwards. Only a
    // teaser with a successor advances: index 0 of 2 becomes 1, while the last of three stays at
    // 2.
    QTest::newRow("one teaser: nothing starts") << 1 << 0 << 0 << 0;
    QTest::newRow("last teaser: the playlist ends") << 3 << 2 << 0 << 2;
    QTest::newRow("first of two steps on") << 2 << 0 << 1 << 1;
}

void TestVideoScreen::endOfVideoStepsOnlyWhileNextIsAllowed()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(int, switchesPosted);
    QFETCH(int, indexAfter);
    SwitchCounter switches;
    auto screen = screenWithOverlay(count, index);
    // Stands in for the player reporting the end of the current video.
    screen->nextVideoStream();
    QCOMPARE(switches.count, switchesPosted);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), indexAfter);
}

void TestVideoScreen::iconsToggleInformationPanelAndStrip()
{
    auto screen = screenWithOverlay(3, 1);
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    // Created with the information panel open.
    QVERIFY(overlay->infoIcon()->isSelected());
    // The panel is a subview of the overlay while shown and is detached when hidden, so the checks
    // below compare its superview with the overlay or with null.
    QVERIFY(overlay->overlayView() && overlay->overlayView()->superview() == overlay);

    overlay->playlistIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(overlay->playlistIcon()->isSelected());
    QVERIFY(!overlay->infoIcon()->isSelected());
    QVERIFY(overlay->videoPlaylistView());
    // The strip spans the full 1024 width from y 560 to 724, which is the same 724-point height
    // the information panel is given below.
    QCOMPARE(overlay->videoPlaylistView()->frame(), QRectF(0, 560, 1024, 164));
    QCOMPARE(overlay->overlayView()->superview(), nullptr);

    overlay->playlistIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(!overlay->playlistIcon()->isSelected());
    QVERIFY(!overlay->videoPlaylistView());

    overlay->infoIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(overlay->infoIcon()->isSelected());
    QCOMPARE(overlay->overlayView()->superview(), static_cast<View *>(overlay));
    overlay->infoIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(!overlay->infoIcon()->isSelected());
    QCOMPARE(overlay->overlayView()->superview(), nullptr);

    // The details icon shows the same panel in its ingredients mode; the two icons exclude
    // each other.
    overlay->detailsIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(overlay->detailsIcon()->isSelected() && !overlay->infoIcon()->isSelected());
    QCOMPARE(overlay->overlayView()->overlayScreenType(), int(VelRecipeInfoOverlayView::IngredientsAndDirections));
    QCOMPARE(overlay->overlayView()->superview(), static_cast<View *>(overlay));
    overlay->infoIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(!overlay->detailsIcon()->isSelected() && overlay->infoIcon()->isSelected());
    QCOMPARE(overlay->overlayView()->overlayScreenType(), int(VelRecipeInfoOverlayView::Information));
    // Panel frame in Information mode: 527 wide from x 150, and the full 724 height above the
    // controls.
    QCOMPARE(overlay->overlayView()->frame(), QRectF(150, 0, 527, 724));
}

void TestVideoScreen::tappingTheCurrentTeaserInTheStripRepostsTheSwitch()
{
    // playVideo comes first, because the tile taps are ignored unless the player is showing.
    auto screen = screenWithOverlay(3, 1);
    // The strip's tiles count as playlist tiles only while the player is shown.
    screen->playVideo();
    QVERIFY(screen->isPresentingPlayer());
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    overlay->playlistIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    QPointer<VelVideoPlayListView> strip = overlay->videoPlaylistView();
    QVERIFY(strip);

    VelRecipeThumbnail *current = nullptr;
    for (VelRecipeThumbnail *tile : strip->findChildren<VelRecipeThumbnail *>())
        if (tile->tag() == 1)
            current = tile;
    QVERIFY(current);
    ImageView *picture = current->findChild<ImageView *>();
    QVERIFY(picture);

    // Built after the strip opens, so only the tile tap is counted.
    SwitchCounter switches;
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
    // Polled, because the tap's switch may arrive after the click has returned.
    QTRY_COMPARE(switches.count, 1);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1);
    QVERIFY(overlay->leftArrow()->isEnabled());
    QVERIFY(overlay->rightArrow()->isEnabled());
    // The strip is rebuilt to show the current teaser.
    QVERIFY(overlay->videoPlaylistView());
    // Compared through a QPointer, so a deleted old strip reads as null and still differs from the
    // new one.
    QVERIFY(overlay->videoPlaylistView() != strip.data());
}

void TestVideoScreen::playingTileIsDrawnWholeAboveTheStrip()
{
    auto screen = screenWithOverlay(3, 1);
    // One red picture the same size as the tile, so that any white pixels must come from the
    // tile's border.
    QImage picture(202, 131, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const RecipeTeaserPtr &teaser : *VelAppGlobals::sharedAppGlobals().selectedCategortItems())
        teaser->mRecipeImage = picture;
    screen->playVideo();
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    overlay->playlistIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    VelVideoPlayListView *strip = overlay->videoPlaylistView();
    QVERIFY(strip);
    VelRecipeThumbnail *playing = nullptr;
    for (VelRecipeThumbnail *tile : strip->findChildren<VelRecipeThumbnail *>())
        if (tile->tag() == 1)
            playing = tile;
    QVERIFY(playing);
    // The playing tile sits in slot 1 (1.4 plus one 204.8 slot) and is raised 7 points, so its top
    // lies above the strip.
    QCOMPARE(playing->frame(), QRectF(1.4 + 204.8, -7, 202, 131));
    // In overlay coordinates the strip's top of 560 minus the 7-point lift gives 553.
    QCOMPARE(playing->convertPointToView(QPointF(0, 0), overlay), QPointF(206, 553));

    // Its white border shows on all sides over the picture, the top one 7 points above the
    // strip.
    const QImage drawn = overlay->grab().toImage();
    const QPoint topLeft(206, 553);
    // One pixel on each of the four edges: top, left, right and bottom of the 202 by 131 tile.
    for (const QPoint &onBorder : {topLeft + QPoint(100, 1), topLeft + QPoint(1, 60),
                                   topLeft + QPoint(200, 60), topLeft + QPoint(100, 129)})
        QCOMPARE(drawn.pixelColor(onBorder), QColor(Qt::white));
    // Five points down inside the tile is already the picture, so the border is thinner than that.
    QCOMPARE(drawn.pixelColor(topLeft + QPoint(100, 5)), QColor(Qt::red));
}

void TestVideoScreen::stripTapSetsBothArrowsByTheIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("tapped");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::newRow("the last, playing") << 2 << 2 << true << false;
    QTest::newRow("the last, from the first") << 0 << 2 << true << false;
    QTest::newRow("the first, playing") << 0 << 0 << false << true;
    QTest::newRow("the first, from the last") << 2 << 0 << false << true;
}

void TestVideoScreen::stripTapSetsBothArrowsByTheIndex()
{
    QFETCH(int, from);
    QFETCH(int, tapped);
    QFETCH(bool, left);
    QFETCH(bool, right);
    // The strip is opened while the player shows, and the counter is built after it, so only the
    // tap counts.
    auto screen = screenWithOverlay(3, from);
    screen->playVideo();
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();
    overlay->playlistIcon()->sendActionsForControlEvents(Control::TouchUpInside);
    SwitchCounter switches;
    QVERIFY(tapStripTile(overlay->videoPlaylistView(), tapped));
    QTRY_COMPARE(switches.count, 1);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), tapped);
    QCOMPARE(overlay->leftArrow()->isEnabled(), left);
    QCOMPARE(overlay->rightArrow()->isEnabled(), right);
    // At an end, the video's own end starts nothing past it.
    screen->nextVideoStream();
    // For example, tapping index 0 of 3 leaves the right arrow on, so the end of the video moves
    // to 1. Tapping index 2 turns it off, so the index stays at 2.
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), right ? tapped + 1 : tapped);
}

void TestVideoScreen::stepOntoATeaserWithoutVideoSaysSoAndMovesOn()
{
    RecordingAlertPresenter alerts;
    auto screen = screenWithOverlay(3, 0);
    const RecipeTeaserListPtr list = VelAppGlobals::sharedAppGlobals().selectedCategortItems();
    // Teaser 1 now has no video address, while teaser 2 keeps its own.
    list->at(1)->mVideoURL.clear();
    // Without this the arrow taps would only post switches, and the screen would not load the new
    // teaser.
    followSwitches(screen);
    screen->playVideo();
    // Loading the controller's view is what creates the player, which the test then reads.
    screen->moviePlayerController()->view(); // loaded: the player exists
    MPSubMoviePlayerController *movie = screen->moviePlayerController()->player();
    QVERIFY(movie);
    VelVideoOverlayView *overlay = screen->fetchMainOverlayView();

    overlay->rightArrow()->sendActionsForControlEvents(Control::TouchUpInside);
    QCOMPARE(screen->aReciepeTeaser(), list->at(1));
    QCOMPARE(alerts.shown.size(), 1);
    // Exactly one alert, with its message and button checked, for the single teaser that has no
    // video.
    QCOMPARE(alerts.shown.first().spec.message, QString("There is no video found to play."));
    QCOMPARE(alerts.shown.first().spec.cancelButtonTitle, QString("OK"));
    QVERIFY(overlay->leftArrow()->isEnabled());
    QVERIFY(overlay->rightArrow()->isEnabled());

    // On to the next teaser, which has a video.
    overlay->rightArrow()->sendActionsForControlEvents(Control::TouchUpInside);
    QCOMPARE(screen->aReciepeTeaser(), list->at(2));
    // The same player object goes on to the next teaser's address, and no further alert is shown.
    QCOMPARE(movie->contentURL(), QUrl(list->at(2)->mVideoURL));
    QCOMPARE(alerts.shown.size(), 1);
    QVERIFY(!overlay->rightArrow()->isEnabled());
}

void TestVideoScreen::playsStepsToTheNextTeaserAndClosesWithEscape()
{
    PlaybackStage stage;
    // Fails with the service's own error text when the stage cannot start.
    QVERIFY2(stage.start(QSizeF(1024, 768)), qPrintable(stage.service.errorString()));
    const DemoService &service = stage.service;
    const ViewControllerPtr root = stage.root;
    const RecipeTeaserListPtr list = stage.list;
    auto screen = presentVideoScreen(root, list->at(0));

    // The player is created asynchronously after presentation, so the test polls for up to 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(screen->moviePlayerController() && screen->moviePlayerController()->player(), 5000);
    MPSubMoviePlayerController *movie = screen->moviePlayerController()->player();
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 10000);

    // The first video (2 s) ends by itself: the second teaser plays in the same player.
    QTRY_COMPARE_WITH_TIMEOUT(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1, 15000);
    QCOMPARE(screen->aReciepeTeaser(), list->at(1));
    QCOMPARE(screen->playerControlView()->titleLabel()->text(), list->at(1)->mTitle);
    // The second clip is played through the same player object taken before the step.
    QCOMPARE(movie->contentURL(), service.url(QStringLiteral("/media/clip1.mp4")));
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 10000);
    // Two teasers: at index 1 there is nothing to the right.
    QVERIFY(!screen->fetchMainOverlayView()->rightArrow()->isEnabled());
    // The service was asked for both recipes' details.
    QTRY_VERIFY_WITH_TIMEOUT(screen->detailedRecipe() != nullptr, 10000);
    // The open information panel was rebuilt from the detail that arrived.
    VelRecipeInfoOverlayView *panel = screen->fetchMainOverlayView()->overlayView();
    // The overlay's panel is the shared instance, which is checked again to be gone after closing.
    QCOMPARE(panel, VelRecipeInfoOverlayView::existingSharedInstance());
    // Gathers the text of every label in the panel, so the detail's title can be searched for
    // anywhere in it.
    const auto shownTitles = [panel] {
        QStringList texts;
        for (Label *label : panel->findChildren<Label *>())
            texts << label->text();
        return texts;
    };
    QVERIFY(!screen->detailedRecipe()->mTitle.isEmpty());
    QTRY_VERIFY(shownTitles().contains(screen->detailedRecipe()->mTitle));

    // Escape on the control view closes the screen and dismisses it from the root.
    QTest::keyClick(screen->playerControlView(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 5000);
    // Once closed, the screen drops its player, its overlay and the shared panel.
    QVERIFY(screen->didCloseVideo());
    QVERIFY(!screen->moviePlayerController());
    // The closed screen does not start again when shown, and its panel is gone.
    QVERIFY(!screen->fetchMainOverlayView());
    QVERIFY(!VelRecipeInfoOverlayView::existingSharedInstance());
}

// Quick playlist steps: the detail of the teaser stepped away from answers last and must not
// take the place of the one now shown (the panel would show and share the wrong recipe).
void TestVideoScreen::aLateDetailOfTheTeaserBeforeIsDropped()
{
    PlaybackStage stage;
    QVERIFY2(stage.start(QSizeF(1024, 768)), qPrintable(stage.service.errorString()));
    // The waits below match replies by their nid query value against these recipe IDs.
    stage.list->at(0)->mRecipeID = QStringLiteral("1001");
    stage.list->at(1)->mRecipeID = QStringLiteral("1002");
    // The fault holds back the service's answer to the recipe detail request for 1500 ms.
    DemoService::Fault late;
    late.path = QStringLiteral("/recipeInfo.php");
    late.delayMs = 1500;
    late.times = 1; // the first teaser's detail only
    QVERIFY(stage.service.setFault(late));
    QStringList answered;
    // The connection is bound to this object, so it is removed when the test function returns and
    // the captured list goes out of scope.
    QObject scope;
    connect(NetworkAccess::manager(), &QNetworkAccessManager::finished, &scope,
            [&answered](QNetworkReply *reply) { answered << QUrlQuery(reply->url()).queryItemValue(QStringLiteral("nid")); });

    auto screen = presentVideoScreen(stage.root, stage.list->at(0));
    QTRY_VERIFY_WITH_TIMEOUT(screen->moviePlayerController(), 5000);
    // Steps to teaser 1 by hand, setting the index and then running the switch handler, while
    // teaser 0's detail is still held back.
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(1);
    // The screen reads the new index from the globals.
    screen->playListIconSelected();
    QTRY_VERIFY_WITH_TIMEOUT(answered.contains(QStringLiteral("1002")), 5000);
    QTRY_VERIFY(screen->detailedRecipe());
    const RecipeDetailPtr shown = screen->detailedRecipe();
    // Waits for the held-back answer for the earlier teaser, which arrives after the current one.
    QTRY_VERIFY_WITH_TIMEOUT(answered.contains(QStringLiteral("1001")), 10000);
    // Pointer comparison: the late detail must not have replaced the one already shown.
    QCOMPARE(screen->detailedRecipe(), shown);

    QTest::keyClick(screen->playerControlView(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!stage.root->presentedViewController(), 5000);
}

void TestVideoScreen::aScreenThatCannotPlayGoesAwayWithOneMessage_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("offline") << true << "/media/clip1.mp4"
                             << "Please check your internet connectivity and try again";
    QTest::newRow("an address the player refuses") << false << "/etc/hostname" << "There is no video found to play.";
}

void TestVideoScreen::aScreenThatCannotPlayGoesAwayWithOneMessage()
{
    QFETCH(bool, offline);
    QFETCH(QString, address);
    QFETCH(QString, message);
    PlaybackStage stage;
    QVERIFY2(stage.start(QSizeF(1024, 768)), qPrintable(stage.service.errorString()));
    Reachability &reachability = Reachability::sharedReachability();
    // With system state off, reachability reports only the result of probing the chosen host.
    reachability.setUsesSystemState(false);
    // Offline probes a loopback port with nothing on it; online probes the demo service.
    reachability.setHost(offline ? QStringLiteral("127.0.0.1:9") : stage.service.baseUrl().toString());
    // The probe finishes asynchronously, so the test waits for its signal before presenting.
    QSignalSpy probed(&reachability, &Reachability::probeFinished);
    reachability.probe();
    QVERIFY(probed.wait(5000));
    // Restores system state on every exit, including a failed check that returns early.
    auto online = qScopeGuard([&reachability] { reachability.setUsesSystemState(true); });
    RecordingAlertPresenter alerts;
    // Copied so that changing the address leaves the shared playlist teaser untouched.
    auto teaser = std::make_shared<RecipeTeaser>(*stage.list->at(0));
    teaser->mVideoURL = address.startsWith(QLatin1String("/media")) ? stage.service.url(address).toString() : address;

    auto screen = presentVideoScreen(stage.root, teaser);
    // The screen dismisses itself; nothing stays presented over the root.
    QTRY_VERIFY_WITH_TIMEOUT(!stage.root->presentedViewController(), 5000);
    QVERIFY(!screen->moviePlayerController());
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.first().spec.message, message);
    // No progress overlay is left on the screen's view once it has gone.
    QVERIFY(!ProgressOverlay::overlayForView(screen->view()));
}

void TestVideoScreen::emptyVideoAddressPresentsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    // The service names web addresses only: it cannot make the player open a local file.
    QTest::newRow("local file") << QStringLiteral("file:///etc/hostname");
    QTest::newRow("local path") << QStringLiteral("/etc/hostname");
}

void TestVideoScreen::emptyVideoAddressPresentsNothing()
{
    QFETCH(QString, address);
    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mTitle = QStringLiteral("No video");
    teaser->mVideoURL = address;
    // Not presented anywhere: the screen is only loaded and asked to play.
    auto screen = ViewController::create<VelVideoViewController>();
    screen->setAReciepeTeaser(teaser);
    // Loads the view before playVideo runs.
    screen->view();
    screen->playVideo();
    // Neither a player nor any presented controller may result from these addresses.
    QVERIFY(!screen->moviePlayerController());
    QVERIFY(!screen->presentedViewController());
}

void TestVideoScreen::aDueAdPlaysBeforeThePlaylistStepAndTheNextTeaserAlwaysStarts_data()
{
    QTest::addColumn<QString>("adServer");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<bool>("closedDuringTheAd");
    QTest::newRow("ad") << "/ads/vast" << true << false;
    QTest::newRow("skippable ad") << "/ads/vast/skippable" << true << false;
    QTest::newRow("no ad") << "/ads/vast/no-ad" << false << false;
    QTest::newRow("media 404") << "/ads/vast/broken-media" << false << false;
    QTest::newRow("media stalls") << "/ads/vast/stalled-media" << false << false;
    QTest::newRow("malformed") << "/ads/vast/malformed" << false << false;
    QTest::newRow("server down") << "http://127.0.0.1:9/ads/vast" << false << false;
    QTest::newRow("closed while the ad plays") << "/ads/vast" << true << true;
}

void TestVideoScreen::aDueAdPlaysBeforeThePlaylistStepAndTheNextTeaserAlwaysStarts()
{
    QFETCH(QString, adServer);
    QFETCH(bool, plays);
    QFETCH(bool, closedDuringTheAd);
    DemoService service;
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
    QVERIFY(Settings::sharedSettings().load(service.clientConfigPath()));
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    // The shared ad interface must hand out the SDK installed in initTestCase.
    QCOMPARE(ads.getYuMeSDKHandle(), m_adSdk.get());
    ads.setAdActivation(true);
    // An interval of 1 makes an ad due at the first playlist step.
    ads.setAdInterval(1);
    // Server-relative rows go to the demo service; the server-down row keeps its absolute loopback
    // address.
    ads.setAdServerUrl(adServer.startsWith("http") ? adServer : service.url(adServer).toString());
    ads.setAdDomainID(QStringLiteral("brantell-demo"));
    QVERIFY(ads.yumeInit());
    QVERIFY(ads.yumeInitAd(1));

    Window window(QSizeF(1024, 768));
    auto root = ViewController::create<ViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    // The first clip plays before the step; clip1 is the teaser after the ad.
    RecipeTeaserListPtr list =
        playlistOf({QStringLiteral("/media/clip3.mp4"), QStringLiteral("/media/clip1.mp4")}, &service);
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(list);
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(0);
    auto screen = presentVideoScreen(root, list->at(0));
    QTRY_VERIFY_WITH_TIMEOUT(screen->moviePlayerController() && screen->moviePlayerController()->player(), 5000);
    MPSubMoviePlayerController *movie = screen->moviePlayerController()->player();

    // The first video ends by itself; the step to the next asks the policy, which wants an ad.
    QTRY_COMPARE_WITH_TIMEOUT(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1, 15000);
    // Timing starts once the index reaches 1, when the ad step begins.
    QElapsedTimer clock;
    clock.start();
    auto adScreen = std::dynamic_pointer_cast<VelYuMeAdViewController>(
        screen->moviePlayerController()->presentedViewController());
    QVERIFY(adScreen);
    if (plays)
        QTRY_VERIFY_WITH_TIMEOUT(m_adSdk->playbackView() && m_adSdk->playbackView()->player()->readyForDisplay(), 8000);
    if (closedDuringTheAd) {
        // Everything goes, the ad screen too: nothing is left over the screen below.
        ads.yumeDeInit();
        ads.setAdActivation(false);
        screen->closeTheVideoView();
        QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 5000);
        // The screen's view has been removed from the view tree, so no part of it stays on screen.
        QVERIFY(!screen->view()->superview());
        return;
    }
    // Every row waits here for the ad screen to go before checking that the next teaser plays.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->moviePlayerController()->presentedViewController(), 15000);
    QCOMPARE(movie->contentURL(), service.url(QStringLiteral("/media/clip1.mp4")));
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 10000);
    if (!plays) // waiting for a broken ad is bounded: at most 5 s, then the one-second dismissal
        QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));
    // Leaves the shared ad interface inactive for the tests that run after this one.
    ads.yumeDeInit();
    ads.setAdActivation(false);
    QTest::keyClick(screen->playerControlView(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 5000);
}

void TestVideoScreen::phoneEndOfVideoStepsUpToTheLastTeaser_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("after");
    QTest::newRow("first of three") << 3 << 0 << 1;
    QTest::newRow("second to last reaches the last") << 3 << 1 << 2;
    QTest::newRow("last stays") << 3 << 2 << 2;
    QTest::newRow("one teaser") << 1 << 0 << 0;
    // Each row is count, index, then the index after the video ends. An index past the end, 5 of
    // 2, is left as it is and posts no switch.
    QTest::newRow("index past the list") << 2 << 5 << 5;
}

void TestVideoScreen::phoneEndOfVideoStepsUpToTheLastTeaser()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(int, after);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("http://127.0.0.1:9/clip%1.mp4").arg(i);
    RecipeTeaserListPtr list = playlistOf(paths, nullptr);
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(list);
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(index);
    auto screen = ViewController::create<VeliPhoneVideoViewController>();
    screen->view();
    // Built after loading, so only a switch posted by the end of the video is counted.
    SwitchCounter switches;
    screen->nextVideoStream();
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), after);
    // A switch is expected exactly when the index changed.
    QCOMPARE(switches.count, after == index ? 0 : 1);
    // The phone's controls have no arrows to step with.
    QVERIFY(screen->playerControlView()->rightArrowButton()->isHidden());
}

void TestVideoScreen::phonePlaysOnToTheLastTeaserWithoutOverlay()
{
    PlaybackStage stage;
    QVERIFY2(stage.start(QSizeF(320, 568)), qPrintable(stage.service.errorString()));
    const DemoService &service = stage.service;
    const ViewControllerPtr root = stage.root;
    const RecipeTeaserListPtr list = stage.list;
    // The phone screen is presented the same way as the tablet screen, through the template
    // parameter.
    auto screen = presentVideoScreen<VeliPhoneVideoViewController>(root, list->at(0));

    QTRY_VERIFY_WITH_TIMEOUT(screen->moviePlayerController() && screen->moviePlayerController()->player(), 5000);
    MPSubMoviePlayerController *movie = screen->moviePlayerController()->player();
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 10000);
    // The phone screen builds no main overlay.
    QVERIFY(!screen->fetchMainOverlayView());

    // The first video ends: the last teaser starts by itself (the ad policy has no ad due) and
    // the title follows.
    QTRY_COMPARE_WITH_TIMEOUT(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1, 15000);
    QCOMPARE(movie->contentURL(), service.url(QStringLiteral("/media/clip1.mp4")));
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 10000);
    QCOMPARE(screen->playerControlView()->titleLabel()->text(), list->at(1)->mTitle);

    // The last one ends too: nothing follows, and closing takes the screen away at once.
    QTRY_VERIFY_WITH_TIMEOUT(movie->playbackState() != MoviePlayer::PlaybackState::Playing, 15000);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1);
    QTest::keyClick(screen->playerControlView(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 5000);
}

// The test runner comes from the support header; the moc output is included after it because the
// Q_OBJECT test class is declared in this source file.
BRANTELL_TEST_MAIN(TestVideoScreen)
#include "tst_videoscreen.moc"
