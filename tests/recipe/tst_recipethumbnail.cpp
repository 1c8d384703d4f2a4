/*
 * Checks the tablet recipe tile against the demo service: which favorite button it shows, what a
 * tap on it plays, how it gets its picture, and how it handles favorite changes that fail.
 * FakeRoot is the window's root screen and records every video and ad the tile launches. Each test
 * builds its tile through tile(), which sets the main content and then calls
 * updateContentsWithRecipe, so the button and picture match the current mode and favorites. Every
 * test shares one window and root, and the shared favorites array and user defaults. init() resets
 * these before each test, and logIn() sets them when a test needs a session.
 */
#include "browse/BrowseFixture.h"

#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "recipe/VelRecipeThumbnail.h"
#include "service/VelUserDefaultsKeys.h"
#include "recipe/VelThumbnailHost.h"
#include "support/RecordingAlertPresenter.h"

namespace {
// The window's root screen as a tile sees it, recording what the tile asks of it.
class FakeRoot : public ViewController, public VelMainScreen, public VelThumbnailHost {
public:
    // Integer form of VelLoadMode. The data rows name 1 channel, 2 search and 3 favorites, and
    // setLoadControllerToDefault returns it to 1.
    int mode = 1;
    RecipeGroupList favorites;
    RecipeGroupList search;
    // A tap hands off to either a video or an ad. The tests check the sum of these two counts, so
    // either one satisfies them.
    QList<RecipeTeaserPtr> launchedVideos;
    int launchedAds = 0;

    VelLoadMode kLoadController() const override { return VelLoadMode(mode); }
    void setKLoadController(VelLoadMode m) override { mode = int(m); }
    void setLoadControllerToDefault() override { mode = 1; }
    void updateDetailsOnView() override {}
    bool loadDataWithSearchSelection() override { return true; }
    void loadDataWithFavoritesSelection() override {}
    void favoriteRequestCompleted(const RecipeTeaserList &) override {}
    RecipeGroupList allFavoriteDetails() const override { return favorites; }
    RecipeGroupList allSearchDetails() const override { return search; }
    View *mainScreenView() override { return view(); }
    VelTopBarController *topBarController() const override { return nullptr; }
    void launchAdViewController() override { ++launchedAds; }
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override { launchedVideos << teaser; }
};

// The node ID is 400000 plus the numeric ID, so "7" gives "400007". The loopback video URL gives
// playVideo something to play, and the teaser has no picture URL and no image.
RecipeTeaserPtr makeTeaser(const QString &id)
{
    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mRecipeID = id;
    teaser->mNodeID = QString::number(400000 + id.toInt());
    teaser->mTitle = "dish " + id;
    teaser->mAuthor = "anna";
    teaser->mVideoURL = "http://127.0.0.1/media/clip.mp4";
    return teaser;
}
} // namespace

// The tablet tile: favorite button by mode and membership, the playlist a tap starts, and
// pictures from the record, the network and a failing address.
class TstRecipeThumbnail : public QObject {
    Q_OBJECT

    BrowseFixture f;
    RecordingAlertPresenter alerts;
    std::shared_ptr<FakeRoot> root;
    std::unique_ptr<Window> window;

    // An invalid session stores a fixed ID that the demo service did not issue, so the service
    // refuses the change instead of failing it by a fault.
    void logIn(bool validSession)
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(QString("anna"), VelUserDefaultsKey::VelmoUsername);
        defaults.setObject(validSession ? f.service.demoSessionId() : QString("0000"), VelUserDefaultsKey::SessionID);
    }

    // The tile is 250x180, placed 3 points in. Without a content list it plays a one-item list
    // holding its own teaser.
    std::unique_ptr<VelRecipeThumbnail> tile(const RecipeTeaserPtr &teaser, int tag = 0,
                                             RecipeTeaserListPtr content = nullptr)
    {
        // The root goes in as the tile's host, so favorites, search groups and launches are all
        // read from or recorded on FakeRoot.
        auto made = std::make_unique<VelRecipeThumbnail>(QRectF(3, 0, 250, 180), teaser, root.get(), tag);
        made->setMainContent(content ? content : std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser}));
        made->updateContentsWithRecipe();
        return made;
    }

private slots:
    // A single 1024x768 window with FakeRoot as its root serves every test, so later tests see
    // what earlier ones left on the root except what init() resets.
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        window = std::make_unique<Window>(QSizeF(1024, 768));
        root = ViewController::create<FakeRoot>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Each test starts in channel mode with no favorites and no username, which is logged out
    // unless the test calls logIn.
    void init()
    {
        root->mode = 1;
        VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>());
        UserDefaults::standardUserDefaults().setObject(QVariant(), VelUserDefaultsKey::VelmoUsername);
    }

    void favoriteButtonByModeAndMembership_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("isFavorite");
        // The image name expected on the button. A favorite in channel or search mode gets no
        // button at all.
        QTest::addColumn<QString>("button"); // empty: none
        QTest::newRow("channel, not a favorite") << 1 << false << "FavHeart";
        QTest::newRow("channel, a favorite") << 1 << true << "";
        QTest::newRow("search, a favorite") << 2 << true << "";
        QTest::newRow("favorites") << 3 << true << "FavClose";
    }
    void favoriteButtonByModeAndMembership()
    {
        QFETCH(int, mode);
        QFETCH(bool, isFavorite);
        QFETCH(QString, button);
        root->mode = mode;
        // The favorite is a separate teaser object with the same ID as the tile's. The expected
        // result therefore requires membership to be matched by ID rather than by object.
        if (isFavorite)
            VelAppGlobals::sharedAppGlobals().mFavoritesArray()->append(makeTeaser("7"));
        auto shown = tile(makeTeaser("7"));
        if (button.isEmpty()) {
            QVERIFY(!shown->addToFavBtn());
            return;
        }
        QVERIFY(shown->addToFavBtn());
        QCOMPARE(shown->addToFavBtn()->backgroundImageForState(Control::Normal), ImageNamed::image(button));
        // The frame is measured from the tile's own size, not its 3-point offset: (250-32, 180-30)
        // = (218, 150), 26 points square.
        QCOMPARE(shown->addToFavBtn()->frame(), QRectF(250 - 32, 180 - 30, 26, 26));
    }

    // A row reuses each tile for every teaser it scrolls past; the tile must not leave a widget
    // behind per teaser (deferred deletions do not run here, as in any code outside an event loop).
    void reusedTileKeepsOneFavoriteButton()
    {
        // Every teaser gets a picture, so no passes start downloads or spinners that would add
        // widgets.
        QImage picture(250, 180, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        auto shown = tile(makeTeaser("300"));
        const auto widgets = [] { return QApplication::allWidgets().size(); };
        const qsizetype before = widgets();
        // Every third teaser (3, 6 … 60, twenty in all) is made a favorite and shows no button.
        // The last pass, 61, is not a favorite, so the button must end visible, enabled and tagged
        // 61. At most one widget may be added over all 41 passes that show a button.
        for (int i = 1; i <= 61; ++i) {
            auto teaser = makeTeaser(QString::number(300 + i));
            teaser->mRecipeImage = picture;
            if (i % 3 == 0)
                VelAppGlobals::sharedAppGlobals().mFavoritesArray()->append(teaser);
            shown->setTag(i);
            shown->setAReciepeTeaser(teaser);
            shown->updateContentsWithRecipe();
            QCOMPARE(bool(shown->addToFavBtn()), i % 3 != 0);
        }
        QVERIFY2(widgets() <= before + 1, qPrintable(QString("%1 widgets, %2 before").arg(widgets()).arg(before)));
        QVERIFY(!shown->addToFavBtn()->isHidden());
        QCOMPARE(shown->addToFavBtn()->tag(), 61);
        QVERIFY(shown->addToFavBtn()->isEnabled());
    }

    // The notification makes the tile check membership again. The check is polled because the tile
    // may drop the button only after events run.
    void heartGoesOnceTheRecipeBecomesAFavorite()
    {
        auto shown = tile(makeTeaser("8"));
        QVERIFY(shown->addToFavBtn());
        VelAppGlobals::sharedAppGlobals().mFavoritesArray()->append(makeTeaser("8"));
        NotificationCenter::defaultCenter().postNotification("UPDATE_FAV_ICON_NOTIFICATION");
        QTRY_VERIFY(!shown->addToFavBtn());
    }

    // Three groups of four give twelve teasers. The tile for group 1, item 2, has flat index 1*4 +
    // 2 = 6, and the whole twelve become the playlist.
    void searchTilePlaysItsPlaceInTheFlattenedResults()
    {
        RecipeGroupList groups;
        for (int g = 0; g < 3; ++g) {
            auto group = std::make_shared<RecipeTeaserList>();
            for (int i = 0; i < 4; ++i)
                group->append(makeTeaser(QString::number(100 + 4 * g + i)));
            groups << group;
        }
        root->mode = 2;
        root->search = groups;
        // The tag is 2, the tile's place in its own group. The flat index of 6 must therefore come
        // from the search groups, not from the tag.
        auto third = tile(groups.at(1)->at(2), 2, groups.at(1));
        third->playVideo();
        const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
        QCOMPARE(globals.selectedRecipe(), 6);
        QCOMPARE(globals.selectedCategortItems()->size(), 12);
        QCOMPARE(globals.selectedCategortItems()->at(6), groups.at(1)->at(2));
        QCOMPARE(root->launchedVideos.size() + root->launchedAds, 1);
    }

    // In channel mode the tag is the index, and the row list itself, the same pointer, becomes the
    // playlist.
    void channelTilePlaysItsRow()
    {
        auto row = std::make_shared<RecipeTeaserList>();
        for (int i = 0; i < 5; ++i)
            row->append(makeTeaser(QString::number(200 + i)));
        // Launches recorded by earlier tests are cleared so that this test's tap counts alone.
        root->launchedVideos.clear();
        root->launchedAds = 0;
        auto fourth = tile(row->at(3), 3, row);
        fourth->playVideo();
        QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 3);
        QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedCategortItems(), row);
    }

    // A teaser with no video URL must raise an alert and must not reach the root's video launcher.
    void missingVideoIsReported()
    {
        auto teaser = makeTeaser("9");
        teaser->mVideoURL.clear();
        root->launchedVideos.clear();
        auto shown = tile(teaser);
        const qsizetype before = alerts.shown.size();
        shown->playVideo();
        QCOMPARE(alerts.shown.size(), before + 1);
        QCOMPARE(alerts.shown.last().spec.message, QString("There is no video found to play."));
        QVERIFY(root->launchedVideos.isEmpty());
    }

    // The teaser already holds its picture, so no download is counted, the service logs no request
    // for it, and no spinner turns.
    void cachedPictureIsShownWithoutADownload()
    {
        auto teaser = makeTeaser("10");
        teaser->mPictureURL = f.service.url("/pictures/recipe-10-320x180.jpg").toString();
        QImage picture(250, 180, QImage::Format_RGB32);
        picture.fill(Qt::red);
        teaser->mRecipeImage = picture;
        const int downloads = ImageLoader::sharedLoader().downloadsStarted();
        auto shown = tile(teaser);
        QCOMPARE(shown->recipeImage()->image().toImage(QSize(250, 180)).pixelColor(10, 10), QColor(Qt::red));
        QVERIFY(!shown->loadingActivityIndicator() || !shown->loadingActivityIndicator()->isAnimating());
        QCOMPARE(ImageLoader::sharedLoader().downloadsStarted(), downloads);
        QVERIFY(f.requestsContaining("/pictures/recipe-10-").isEmpty());
    }

    // A 640x360 picture must be scaled to the tile's 250x180 and stored on the teaser. The tile is
    // added to the root view so that the visibility checks can pass.
    void downloadedPictureIsScaledToTheTileAndKept()
    {
        auto teaser = makeTeaser("11");
        teaser->mPictureURL = f.service.url("/pictures/recipe-11-640x360.jpg").toString();
        auto shown = tile(teaser);
        root->view()->addSubview(shown.get());
        // The spinner turns in sight over the picture's place while the picture is on its way.
        QVERIFY(shown->loadingActivityIndicator()->isAnimating());
        QVERIFY(shown->loadingActivityIndicator()->isVisible());
        QVERIFY(shown->recipeImage()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!teaser->mRecipeImage.isNull(), 10000);
        QCOMPARE(teaser->mRecipeImage.size(), QSize(250, 180));
        QVERIFY(!shown->recipeImage()->image().isNull());
        QVERIFY(!shown->loadingActivityIndicator()->isAnimating());
        QVERIFY(!shown->loadingActivityIndicator()->isVisible());
        QVERIFY(shown->recipeImage()->isVisible());
        QCOMPARE(f.requestsContaining("/pictures/recipe-11-").size(), 1);

        // Another tile of the same picture finds it in memory.
        auto again = makeTeaser("11");
        again->mPictureURL = teaser->mPictureURL;
        auto second = tile(again);
        QTRY_VERIFY_WITH_TIMEOUT(!again->mRecipeImage.isNull(), 5000);
        QCOMPARE(f.requestsContaining("/pictures/recipe-11-").size(), 1);
    }

    // When the address fails, the spinner stops, and the image view is shown with no image. The
    // teaser keeps a null image, so a later tile can try again.
    void failedPictureLeavesTheTileEmpty()
    {
        auto teaser = makeTeaser("12");
        teaser->mPictureURL = f.service.url("/pictures/nothing-here.jpg").toString();
        auto shown = tile(teaser);
        QTRY_VERIFY_WITH_TIMEOUT(!shown->loadingActivityIndicator()->isAnimating(), 10000);
        QVERIFY(shown->recipeImage()->image().isNull());
        QVERIFY(!shown->recipeImage()->isHidden());
        QVERIFY(teaser->mRecipeImage.isNull());
    }

    // Whatever way a change fails, the tile says so, gives the screen back and keeps its button
    // and the list as they were.
    void failedFavoriteChangeLiftsTheOverlay_data()
    {
        QTest::addColumn<bool>("removal"); // the close button of the favorites list
        QTest::addColumn<bool>("validSession");
        QTest::addColumn<int>("status");  // 0: none
        QTest::addColumn<bool>("drop");   // the connection closes without an answer
        QTest::addColumn<bool>("reset");  // the connection is reset
        // Two changes times four failures make eight rows. "Refused" uses an invalid session and
        // no fault. The others use a valid session with a 500 status, a dropped connection or a
        // reset.
        for (const bool removal : {false, true}) {
            const char *change = removal ? "removal" : "add";
            QTest::addRow("%s refused", change) << removal << false << 0 << false << false;
            QTest::addRow("%s, bad status", change) << removal << true << 500 << false << false;
            QTest::addRow("%s, connection dropped", change) << removal << true << 0 << true << false;
            QTest::addRow("%s, connection reset", change) << removal << true << 0 << false << true;
        }
    }
    // While the request is pending, the root view carries an overlay and the button is disabled.
    // Once the alert appears, both must be undone.
    void failedFavoriteChangeLiftsTheOverlay()
    {
        QFETCH(bool, removal);
        QFETCH(bool, validSession);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, reset);
        logIn(validSession);
        const RecipeTeaserPtr teaser = makeTeaser("15");
        // A removal needs favorites mode, which gives the close button, and the teaser already in
        // the list.
        if (removal) {
            root->mode = 3;
            VelAppGlobals::sharedAppGlobals().mFavoritesArray()->append(teaser);
        }
        // A copy of the favorites, taken before the change, to compare against after it fails.
        const RecipeTeaserList before = *VelAppGlobals::sharedAppGlobals().mFavoritesArray();
        if (status || drop || reset) {
            DemoService::Fault fault{removal ? "/removeFavorite.php" : "/addFavorite.php", status, 0, drop};
            fault.reset = reset;
            QVERIFY(f.service.setFault(fault));
        }
        auto shown = tile(teaser);
        root->view()->addSubview(shown.get());
        // Cleared after the tile is built, so the only alert counted is the one the change raises.
        alerts.shown.clear();
        shown->editMyFavorites();
        QVERIFY(ProgressOverlay::overlayForView(root->view()));
        QVERIFY(!shown->addToFavBtn()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.shown.isEmpty(), 10000);
        QCOMPARE(alerts.shown.last().spec.message,
                 removal ? QString("Video not deleted from favorites!") : QString("Video not added to Favorites!"));
        QVERIFY(!ProgressOverlay::overlayForView(root->view()));
        QVERIFY(shown->addToFavBtn()->isEnabled());
        QCOMPARE(*VelAppGlobals::sharedAppGlobals().mFavoritesArray(), before);
        // Clears the fault so the next data row reaches the service unfaulted. The tile is
        // detached from the shared root view.
        QVERIFY(f.service.clearFaults());
        shown->removeFromSuperview();
    }

    // A row may reuse the tile for another recipe before the answer comes.
    void addedFavoriteIsTheRecipeTappedNotTheOneShownAtTheAnswer()
    {
        logIn(true);
        const RecipeTeaserPtr tapped = makeTeaser("1016"); // a recipe the service has
        auto shown = tile(tapped);
        alerts.shown.clear();
        shown->editMyFavorites();
        shown->setAReciepeTeaser(makeTeaser("17"));
        shown->updateContentsWithRecipe();
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.shown.isEmpty(), 10000);
        QCOMPARE(alerts.shown.last().spec.message, QString("Video added to Favorites!"));
        QCOMPARE(*VelAppGlobals::sharedAppGlobals().mFavoritesArray(), RecipeTeaserList{tapped});
        QTRY_VERIFY(!ProgressOverlay::overlayForView(root->view()));
    }

    // The first picture's download finishes after the tile has moved on. It is still stored on the
    // first teaser, but the tile must keep showing the second teaser's green picture.
    void reusedTileKeepsTheNewerPicture()
    {
        auto first = makeTeaser("13");
        first->mPictureURL = f.service.url("/pictures/recipe-13-320x180.jpg").toString();
        auto second = makeTeaser("14");
        QImage green(250, 180, QImage::Format_RGB32);
        green.fill(Qt::green);
        second->mRecipeImage = green;
        auto shown = tile(first);
        shown->setAReciepeTeaser(second); // reused before the first picture arrives
        shown->updateContentsWithRecipe();
        QTRY_VERIFY_WITH_TIMEOUT(!first->mRecipeImage.isNull(), 10000);
        QCOMPARE(shown->recipeImage()->image().toImage(QSize(250, 180)).pixelColor(10, 10), QColor(Qt::green));
    }
};

QTEST_MAIN(TstRecipeThumbnail)
#include "tst_recipethumbnail.moc"
