/*
 * Checks the tablet recipe information panel against the demo service: its information and
 * ingredients layouts, detail text that is empty, huge or full of markup, adding favorites,
 * posting to the feed dialog and building the tweet sheet. Each test gets the shared overlay
 * through panel(), which attaches it to the fake video screen, sets the layout type and delivers
 * the detail. cleanup resets that singleton so no test reuses another's panel. init restores the
 * teaser, detail, favorites list, logged-out defaults, recorded alerts and service faults before
 * every data row. Results are read from the recorded alerts, the service's logged requests per
 * path and the usage tracker's queued hits.
 */
#include "account/BrowserAgent.h"
#include "support/DemoService.h"
#include "support/TestEnvironment.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TestMain.h"

#include "account/VelFaceBookManager.h"
#include "app/VelMainScreen.h"
#include "app/VelAppGlobals.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/social/FeedDialog.h"
#include "platform/social/PostComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "recipe/VelRecipeInfoOverlayView.h"
#include "recipe/VelRecipeThumbnail.h"
#include "recipe/VelThumbnailHost.h"
#include "service/VelUserDefaultsKeys.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {
// The video screen as the panel and the tiles see it: the root screen of the window, the
// teaser being played and its detail.
class FakeVideoScreen : public ViewController, public VelMainScreen, public VelRecipeInfoHost,
                        public VelThumbnailHost {
public:
    // Teaser the host reports as playing. init sets it to recipe 1001, and tests replace it to
    // make the playlist move on.
    RecipeTeaserPtr teaser;
    // Detail handed to the panel through detailedRecipe. One data row sets it to null to build the
    // panel before any detail exists.
    RecipeDetailPtr detail;

    // The main-screen overrides do nothing. Only the view, teaser, detail and sheet presenter
    // carry data into the panel and tiles.
    VelLoadMode kLoadController() const override { return VelLoadMode::Channels; }
    void setKLoadController(VelLoadMode) override {}
    void setLoadControllerToDefault() override {}
    void updateDetailsOnView() override {}
    bool loadDataWithSearchSelection() override { return false; }
    void loadDataWithFavoritesSelection() override {}
    void favoriteRequestCompleted(const RecipeTeaserList &) override {}
    RecipeGroupList allFavoriteDetails() const override { return {}; }
    RecipeGroupList allSearchDetails() const override { return {}; }
    // panel() adds the overlay to this view, and the favorite test looks for a progress overlay on
    // it.
    View *mainScreenView() override { return view(); }
    VelTopBarController *topBarController() const override { return nullptr; }

    RecipeTeaserPtr aReciepeTeaser() const override { return teaser; }
    RecipeDetailPtr detailedRecipe() const override { return detail; }
    // The const_cast is needed because the override is const but returns a mutable presenter.
    // Sheets opened by the panel are therefore presented by this screen, which is where the tweet
    // tests look for them.
    ViewController *sheetPresenter() const override { return const_cast<FakeVideoScreen *>(this); }
};

// The node id is 400000 plus the numeric id, so "1001" gives "401001", which the favorite request
// path must contain. An id that is not a number converts to 0 and gives node 400000.
RecipeTeaserPtr teaserOf(const QString &id)
{
    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mRecipeID = id;
    teaser->mNodeID = QString::number(400000 + id.toInt());
    teaser->mTitle = "dish " + id;
    teaser->mParentCategoryName = "Quick";
    teaser->mSubCategoryName = "Weeknight";
    return teaser;
}

// Detail used by most tests. The middle ingredient line starts with a dash, so its row has an
// empty quantity. The two preparation lines become two paragraphs.
RecipeDetailPtr fixtureDetail()
{
    auto d = std::make_shared<RecipeDetail>();
    d->mTitle = "Lemon Tart";
    d->mAuthor = "Anna Berg";
    d->mDescriptionText = "A sharp, bright tart with a buttery crust.";
    d->mIngredients = "200 g - flour\n- a pinch of salt\n3 - eggs";
    d->mPreparationSteps = "Mix.\nBake.";
    return d;
}

// Appends piece the given number of times with the index filled into %1. For example, repeated("%1
// g - item\n", 2) gives "0 g - item\n1 g - item\n". The tests use it to build long inputs.
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece.arg(i);
    return out;
}

// Collects only direct subviews. To reach labels inside a scroll view, call this on the scroll
// view itself.
QList<Label *> labelsIn(View *view)
{
    QList<Label *> labels;
    for (View *sub : view->subviews())
        if (auto *label = qobject_cast<Label *>(sub))
            labels << label;
    return labels;
}

// Returns the first direct label whose text matches exactly, or nullptr. Several callers
// dereference the result without checking it.
Label *labelWithText(View *view, const QString &text)
{
    for (Label *label : labelsIn(view))
        if (label->text() == text)
            return label;
    return nullptr;
}
} // namespace

using DetailMaker = std::function<RecipeDetailPtr()>;
// Registering the std::function type lets a QTest column hold detail factories. The factories run
// in the test body after init, so each row builds a fresh detail.
Q_DECLARE_METATYPE(DetailMaker)

// The tablet information panel against the demo service: both layouts, bad input, favorites
// reaching the tiles, and both ways of sharing with a stand-in for the browser and its user.
class TestRecipeInfoPanel : public QObject {
    Q_OBJECT

    TestEnvironment env;
    // Reference into env, so the demo service lives exactly as long as the environment.
    DemoService &service = env.service;
    std::unique_ptr<Window> window;
    std::shared_ptr<FakeVideoScreen> screen;
    // Records every alert the app shows. init clears the list before each row.
    RecordingAlertPresenter alerts;

    // Returns the singleton after setting its host and layout type and adding it to the screen's
    // view. The detail is delivered last, so the layout is built from the screen's current teaser
    // and detail. Repeated calls in one test return the same instance unless it was reset.
    VelRecipeInfoOverlayView *panel(int type)
    {
        VelRecipeInfoOverlayView *p = VelRecipeInfoOverlayView::sharedRecipeInfoOverlayInstance();
        p->setVideoController(screen.get());
        p->setOverlayScreenType(type);
        screen->view()->addSubview(p);
        p->didRecieveRecipeInformation();
        return p;
    }
    // Null when no view has the tag or that view is not a Button. The tests use this to check that
    // a button is absent.
    static Button *button(VelRecipeInfoOverlayView *p, int tag)
    {
        return qobject_cast<Button *>(p->viewWithTag(tag));
    }
    // Asks the demo service for a session. An empty result means no session was granted.
    QString logIn() { return service.demoSessionId(); }
    // Action of the newest queued analytics hit, or an empty string when nothing is queued.
    QString lastEventAction() const
    {
        const QList<TrackerHit> hits = UsageTracker::sharedTracker().queuedHits();
        return hits.isEmpty() ? QString() : hits.last().action;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void informationLayout();
    void ingredientsLayout_data();
    void ingredientsLayout();
    void badDetailsStayPlainScrollableText_data();
    void badDetailsStayPlainScrollableText();
    void favoriteFromThePanel_data();
    void favoriteFromThePanel();
    void facebookShare_data();
    void facebookShare();
    void tweetSheetContents_data();
    void tweetSheetContents();
    void tweetOutcome_data();
    void tweetOutcome();
    void tweetSheetOverWhatThePlayerShows();
};

// Runs once for the whole class and aborts it with the environment's error text if the environment
// is not ready. The 1024 x 768 window shows the fake screen as its root.
void TestRecipeInfoPanel::initTestCase()
{
    QVERIFY2(env.ready(), qPrintable(env.errorString()));
    window = std::make_unique<Window>(QSizeF(1024, 768));
    screen = ViewController::create<FakeVideoScreen>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
}

void TestRecipeInfoPanel::init()
{
    screen->teaser = teaserOf("1001");
    screen->detail = fixtureDetail();
    // A fresh empty favorites list, so favorites added by an earlier row cannot hide the favorite
    // buttons in later rows.
    VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>());
    // Removing the session and the username leaves the user logged out unless a row logs in
    // itself.
    UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::SessionID);
    UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::VelmoUsername);
    alerts.shown.clear();
    service.clearFaults();
}

// A sheet left open is dismissed without animation so it is gone at once. Resetting the singleton
// means the next test builds a new panel instead of inheriting subviews and state.
void TestRecipeInfoPanel::cleanup()
{
    if (screen->presentedViewController())
        screen->dismissViewControllerAnimated(false);
    VelRecipeInfoOverlayView::resetSharedRecipeInfoOverlayInstance();
}

void TestRecipeInfoPanel::informationLayout()
{
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);
    // Information layout: a 527 x 724 panel placed 150 from the left, on a mostly opaque dark
    // background.
    QCOMPARE(p->frame(), QRectF(150, 0, 527, 724));
    QCOMPARE(p->backgroundColor(), QColor(40, 43, 47, 242));

    Label *title = labelWithText(p, "Lemon Tart");
    QVERIFY(title);
    QCOMPARE(title->frame().topLeft(), QPointF(20, 40));
    QCOMPARE(title->frame().width(), 500.0);
    QVERIFY(title->frame().height() > 0);
    // Rows are chained from the title: the "By" row sits 10 below the title, the description 30
    // below that row, "Actions" 10 below the description, and the buttons 40 below "Actions".
    const qreal byRow = title->frame().bottom() + 10;
    QCOMPARE(labelWithText(p, "By")->frame(), QRectF(20, byRow, 40, 20));
    QCOMPARE(labelWithText(p, "Anna Berg")->frame().topLeft(), QPointF(50, byRow));
    Label *description = labelWithText(p, fixtureDetail()->mDescriptionText);
    QCOMPARE(description->frame().topLeft(), QPointF(20, byRow + 30));
    QCOMPARE(description->frame().width(), 527.0 - 40);
    const qreal actionsRow = description->frame().bottom() + 10;
    QCOMPARE(labelWithText(p, "Actions")->frame(), QRectF(20, actionsRow, 100, 20));
    // Three 47-pixel buttons spaced 77 apart, that is the 47 width plus a 30 gap: x = 20, 97 and
    // 174.
    const QList<QPair<int, qreal>> buttons = {{200, 20}, {300, 97}, {500, 174}};
    for (const auto &[tag, x] : buttons)
        QCOMPARE(button(p, tag)->frame(), QRectF(x, actionsRow + 40, 47, 47));
    // Content ends 67 below the top of the button row (the 47 button plus 20), plus a 10 margin.
    QCOMPARE(p->contentSize(), QSizeF(527, actionsRow + 40 + 67 + 10));
    // The information layout creates neither the ingredients scroll view nor the directions scroll
    // view.
    QVERIFY(!p->ingredientsSV() && !p->directionsSV());

    // Every detail arrival rebuilds: nothing of the earlier layout stays behind.
    const qsizetype subviews = p->subviews().size();
    // A second delivery must leave the same number of subviews. If the old views were kept, the
    // count would grow.
    p->didRecieveRecipeInformation();
    QCOMPARE(p->subviews().size(), subviews);
}

void TestRecipeInfoPanel::ingredientsLayout_data()
{
    QTest::addColumn<QString>("ingredients");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("capped");
    // The first row fits below the cap and includes a row with no quantity. Sixty lines are taller
    // than the cap.
    QTest::newRow("fits") << "200 g - flour\n- a pinch of salt\n3 - eggs" << 3 << false;
    QTest::newRow("taller than the limit") << repeated("%1 g - item\n", 60) << 60 << true;
}

void TestRecipeInfoPanel::ingredientsLayout()
{
    QFETCH(QString, ingredients);
    QFETCH(int, rows);
    QFETCH(bool, capped);
    screen->detail->mIngredients = ingredients;
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::IngredientsAndDirections);
    // Cap on each scroll box: half of the 724 height minus 75, which is 287.
    const qreal limit = 724.0 / 2 - 75;
    // In this layout the content size equals the panel frame, so the panel itself does not scroll.
    QCOMPARE(p->contentSize(), QSizeF(527, 724));
    QCOMPARE(labelWithText(p, "Ingredients")->frame().topLeft(), QPointF(20, 50));

    ScrollView *box = p->ingredientsSV();
    QVERIFY(box);
    const qreal total = box->contentSize().height();
    // The ingredients box starts at y 90 and is only as tall as its content, up to the cap.
    QCOMPARE(box->frame(), QRectF(0, 90, 527, capped ? limit : total));
    QCOMPARE(total > limit, capped);
    // Left entries in one column at x 20, right ones after the measure; a row without a left
    // part keeps its place.
    QList<Label *> left, right;
    // Labels at x 20 form the quantity column. All other labels belong to the ingredient column.
    for (Label *label : labelsIn(box))
        (label->frame().x() == 20 ? left : right) << label;
    // Every row has an ingredient label, but a row without a quantity has no quantity label. The
    // fixture gives 3 right-hand labels and 2 left-hand ones.
    QCOMPARE(right.size(), rows);
    const qreal leftWidth = left.first()->frame().width();
    QVERIFY(leftWidth <= 300);
    for (Label *label : right) {
        // The ingredient column starts 40 past the quantity width and is 527 minus that width
        // minus 50 wide, truncated to an integer. A 60-pixel quantity column gives x 100 and width
        // 417.
        QCOMPARE(label->frame().x(), leftWidth + 40);
        QCOMPARE(label->frame().width(), qreal(int(527 - leftWidth - 50)));
    }
    if (!capped) {
        QCOMPARE(left.size(), 2);
        QCOMPARE(right.at(1)->text(), QStringLiteral("- a pinch of salt"));
        // The second quantity, "3", belongs to the third row, so the empty middle quantity did not
        // shift it up.
        QCOMPARE(left.at(1)->frame().y(), right.at(2)->frame().y()); // "3" beside "- eggs"
    }

    // A capped box adds a 10 margin below it. An uncapped box does not.
    const qreal afterBox = 90 + (capped ? limit + 10 : total);
    // The last image view among the panel's direct subviews is taken as the divider.
    ImageView *divider = nullptr;
    for (View *sub : p->subviews())
        if (auto *image = qobject_cast<ImageView *>(sub))
            divider = image;
    QVERIFY(divider);
    QCOMPARE(divider->frame(), QRectF(0, afterBox + 10, 527, 2));
    // The divider is 2 tall and starts 10 below the box. The "Directions" heading sits 20 below
    // the divider's bottom.
    const qreal directionsHeading = afterBox + 22 + 10;
    QCOMPARE(labelWithText(p, "Directions")->frame().topLeft(), QPointF(20, directionsHeading));
    ScrollView *directions = p->directionsSV();
    // The directions box starts 40 below its heading and is capped like the ingredients box.
    QCOMPARE(directions->frame().y(), directionsHeading + 40);
    QVERIFY(directions->frame().height() <= limit);
    Label *text = labelsIn(directions).value(0);
    // Each line break becomes an empty line, so every step is its own paragraph.
    QCOMPARE(text->text(), QStringLiteral("Mix.\n\nBake."));
    QCOMPARE(text->frame().topLeft(), QPointF(20, 0));
    // The scrollable height is the text label's height plus 20.
    QCOMPARE(directions->contentSize().height(), text->frame().height() + 20);
}

void TestRecipeInfoPanel::badDetailsStayPlainScrollableText_data()
{
    // Each row gives a detail factory and says whether the information layout overflows the panel
    // and whether the ingredients box scrolls.
    QTest::addColumn<DetailMaker>("make");
    QTest::addColumn<bool>("scrollsInformation");
    QTest::addColumn<bool>("scrollsIngredients");
    QTest::newRow("every field missing") << DetailMaker([] { return std::make_shared<RecipeDetail>(); })
                                         << false << false;
    // A null detail must still produce a panel with all three action buttons.
    QTest::newRow("no detail yet") << DetailMaker([] { return RecipeDetailPtr(); }) << false << false;
    QTest::newRow("200 KB description") << DetailMaker([] {
        auto d = fixtureDetail();
        // Roughly 200 KB of words mixed with tags and entities, cut at 200 * 1024 characters.
        d->mDescriptionText = repeated("word%1 <b>bold</b> &amp; ", 10000).left(200 * 1024);
        return d;
    }) << true << false;
    QTest::newRow("500 ingredient lines, 200 KB directions") << DetailMaker([] {
        auto d = fixtureDetail();
        // 500 ingredient lines are far taller than the cap. The directions are cut at 200 * 1024
        // characters.
        d->mIngredients = repeated("%1 cups - <i>sugar</i> &lt;\n", 500);
        d->mPreparationSteps = repeated("Step %1: stir <script>x</script>.\n", 6000).left(200 * 1024);
        return d;
    }) << false << true;
    QTest::newRow("lines of dashes only") << DetailMaker([] {
        auto d = fixtureDetail();
        // Lines that hold only dashes and blanks.
        d->mIngredients = "---\n-\n - \n";
        return d;
    }) << false << false;
}

void TestRecipeInfoPanel::badDetailsStayPlainScrollableText()
{
    QFETCH(DetailMaker, make);
    QFETCH(bool, scrollsInformation);
    QFETCH(bool, scrollsIngredients);
    screen->detail = make();
    // The elapsed time is only logged. No time limit is asserted.
    QElapsedTimer clock;
    clock.start();
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);
    QCOMPARE(p->contentSize().height() > p->frame().height(), scrollsInformation);
    QVERIFY(button(p, 200) && button(p, 300) && button(p, 500));
    // The description label exists only when there is text. It is matched verbatim, so markup must
    // be neither stripped nor rendered.
    if (screen->detail && !screen->detail->mDescriptionText.isEmpty())
        QVERIFY(labelWithText(p, screen->detail->mDescriptionText)); // kept as given, markup and all

    // The same instance is switched to the other layout and rebuilt for the same detail.
    p->setOverlayScreenType(VelRecipeInfoOverlayView::IngredientsAndDirections);
    p->didRecieveRecipeInformation();
    // grab paints the whole panel, and a valid pixmap size shows the paint completed.
    QVERIFY(p->grab().size().isValid()); // painted once, whole
    qInfo() << "both layouts and a paint took" << clock.elapsed() << "ms";
    const bool hasIngredients = screen->detail && !screen->detail->mIngredients.isEmpty();
    // The ingredients box is created exactly when the detail has ingredient text.
    QCOMPARE(bool(p->ingredientsSV()), hasIngredients);
    if (scrollsIngredients) {
        QVERIFY(p->ingredientsSV()->contentSize().height() > p->ingredientsSV()->frame().height());
        QVERIFY(p->directionsSV()->contentSize().height() > p->directionsSV()->frame().height());
        // The ingredient column keeps the text from the dash on, with tags and entities left as
        // literal characters.
        QVERIFY(labelWithText(p->ingredientsSV(), "- <i>sugar</i> &lt;"));
    }
}

void TestRecipeInfoPanel::favoriteFromThePanel_data()
{
    QTest::addColumn<bool>("loggedIn");
    // A status of 500 makes the service reply with an error. A status of -1 makes the connection
    // drop.
    QTest::addColumn<int>("faultStatus"); // 0: none; -1: no answer at all
    QTest::addColumn<QString>("alert");
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("playlistMoves"); // to another recipe before the answer
    QTest::newRow("logged out") << false << 0
                                << "Video not added to Favorites! Please login to add video to favorite." << false << false;
    QTest::newRow("logged in") << true << 0 << "Video added to Favorites!" << true << false;
    QTest::newRow("playlist moves on meanwhile") << true << 0 << "Video added to Favorites!" << true << true;
    QTest::newRow("service fails") << true << 500 << "Video not added to Favorites!" << false << false;
    QTest::newRow("no answer") << true << -1 << "Video not added to Favorites!" << false << false;
}

void TestRecipeInfoPanel::favoriteFromThePanel()
{
    QFETCH(bool, loggedIn);
    QFETCH(int, faultStatus);
    QFETCH(QString, alert);
    QFETCH(bool, added);
    QFETCH(bool, playlistMoves);
    if (loggedIn) {
        const QString session = logIn();
        QVERIFY(!session.isEmpty());
        UserDefaults::standardUserDefaults().setObject(session, VelUserDefaultsKey::SessionID);
        UserDefaults::standardUserDefaults().setObject("demo", VelUserDefaultsKey::VelmoUsername);
    }
    // A fault is installed on the favorite path: an error status, a dropped connection, or a 400
    // ms delay. The delay lets the panel be rebuilt for another recipe before the answer arrives.
    if (faultStatus != 0 || playlistMoves) {
        DemoService::Fault fault;
        fault.path = "/addFavorite.php";
        // qMax turns -1 into status 0 for the dropped-connection case.
        fault.status = qMax(faultStatus, 0);
        fault.drop = faultStatus < 0;
        fault.delayMs = playlistMoves ? 400 : 0;
        QVERIFY(service.setFault(fault));
    }
    // Remembered before any row replaces the screen's teaser.
    const RecipeTeaserPtr played = screen->teaser;
    // Two tiles of the played recipe (say, in a row and in the strip) and one of another.
    const RecipeTeaserPtr other = teaserOf("1002");
    QList<std::shared_ptr<VelRecipeThumbnail>> tiles;
    // For recipe 1001 there is one tile on the screen's own teaser and one on a separate teaser
    // with the same id. This checks that hiding the heart reaches both.
    for (const RecipeTeaserPtr &t : {screen->teaser, teaserOf("1001"), other}) {
        tiles << std::make_shared<VelRecipeThumbnail>(QRectF(0, 0, 250, 180), t, screen.get(), 0);
        tiles.last()->updateContentsWithRecipe();
        QVERIFY(tiles.last()->addToFavBtn());
    }

    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);
    // Requests are counted before the tap, so only requests the tap causes are compared.
    const qsizetype requestsBefore = service.requests("/addFavorite.php").size();
    button(p, 500)->sendActionsForControlEvents(Control::TouchUpInside);
    // While the delayed answer is pending, the screen reports the other recipe and the panel
    // rebuilds for it.
    if (playlistMoves) {
        screen->teaser = other;
        p->didRecieveRecipeInformation();
    }
    // Alerts arrive asynchronously. Up to 10 seconds are allowed, because a dropped connection may
    // be retried.
    QTRY_VERIFY_WITH_TIMEOUT(!alerts.shown.isEmpty(), 10000);
    QCOMPARE(alerts.shown.last().spec.message, alert);
    // No progress overlay may stay on the screen once the answer has arrived.
    QVERIFY(!ProgressOverlay::overlayForView(screen->view()));
    const QList<QJsonObject> requests = service.requests("/addFavorite.php");
    // A logged-out tap sends nothing. A logged-in tap sends at least one request.
    QCOMPARE(requests.size() > requestsBefore, loggedIn); // a dropped connection may be retried
    if (loggedIn)
        QVERIFY(requests.last().value("path").toString().contains("videoId=401001"));

    // After a successful add the button disappears, unless the panel was rebuilt for the other
    // recipe, which is not a favorite.
    QCOMPARE(bool(button(p, 500)), !added || playlistMoves);
    // On failure the button stays usable, nothing is stored, and both tiles of the played recipe
    // keep their hearts.
    if (!added) {
        QVERIFY(button(p, 500)->isEnabled());
        QVERIFY(VelAppGlobals::sharedAppGlobals().mFavoritesArray()->isEmpty());
        QVERIFY(tiles.at(0)->addToFavBtn() && tiles.at(1)->addToFavBtn());
        return;
    }
    // The list holds exactly the played teaser and nothing else.
    QCOMPARE(*VelAppGlobals::sharedAppGlobals().mFavoritesArray(), RecipeTeaserList{played});
    QCOMPARE(lastEventAction(), QStringLiteral("AddToFavorites_Overlay"));
    // Every tile of the recipe hides its heart; the other recipe keeps its own.
    QTRY_VERIFY(!tiles.at(0)->addToFavBtn() && !tiles.at(1)->addToFavBtn());
    QVERIFY(tiles.at(2)->addToFavBtn());
    // Opened again for a favorite, the panel offers no favorite button.
    VelRecipeInfoOverlayView::resetSharedRecipeInfoOverlayInstance();
    screen->teaser = teaserOf("1001");
    QVERIFY(!button(panel(VelRecipeInfoOverlayView::Information), 500));
}

void TestRecipeInfoPanel::facebookShare_data()
{
    QTest::addColumn<BrowserAgent::Mode>("mode");
    QTest::addColumn<bool>("pressCancel");
    QTest::addColumn<QString>("alert");
    // The first share logs in through the browser first; later ones find the session open.
    QTest::newRow("login, then posted") << BrowserAgent::Mode::Approve << false << "Posted successfully.";
    QTest::newRow("posted") << BrowserAgent::Mode::Approve << false << "Posted successfully.";
    QTest::newRow("cancelled on the page") << BrowserAgent::Mode::CancelDialog << false << "Post Cancelled.";
    QTest::newRow("browser never returns, user cancels") << BrowserAgent::Mode::NeverReturn << true
                                                          << "Post Cancelled.";
}

void TestRecipeInfoPanel::facebookShare()
{
    QFETCH(BrowserAgent::Mode, mode);
    QFETCH(bool, pressCancel);
    QFETCH(QString, alert);
    // The browser agent answers according to the row's mode and lasts only for this row.
    BrowserAgent browser(mode);
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);
    const qsizetype postsBefore = service.requests("/dialog/feed").size();
    button(p, 200)->sendActionsForControlEvents(Control::TouchUpInside);
    // The analytics hit is recorded synchronously on the tap.
    QCOMPARE(lastEventAction(), QStringLiteral("ShareVideoOnFacebook"));
    // While sharing, a progress overlay with a cancel button covers the panel.
    ProgressOverlay *overlay = ProgressOverlay::overlayForView(p);
    QVERIFY(overlay && overlay->cancelButton());
    if (pressCancel) {
        // The test waits for the feed dialog to open, so the cancel lands on an open dialog and
        // not on the login step.
        QTRY_VERIFY_WITH_TIMEOUT(VelFaceBookManager::sharedManager().feedDialog()->isOpen(), 10000);
        overlay->cancelButton()->sendActionsForControlEvents(Control::TouchUpInside);
    }
    // 15 seconds cover a browser login followed by the post.
    QTRY_VERIFY_WITH_TIMEOUT(!alerts.shown.isEmpty(), 15000);
    QCOMPARE(alerts.shown.last().spec.message, alert);
    QCOMPARE(alerts.shown.last().spec.title, QStringLiteral("Brantell"));
    QVERIFY(!ProgressOverlay::overlayForView(p));
    // The session stays open even when the post was cancelled.
    QVERIFY(VelFaceBookManager::sharedManager().isSessionOpen());
    const QList<QJsonObject> dialogs = service.requests("/dialog/feed");
    // A completed post sends exactly one feed request. Cancelling from the overlay sends none.
    QCOMPARE(dialogs.size() - postsBefore, pressCancel ? 0 : 1);
    if (!pressCancel)
        QVERIFY(dialogs.last().value("path").toString().contains("Lemon%20Tart"));
}

void TestRecipeInfoPanel::tweetSheetContents_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("hasPicture");
    // The base address is read from the service when the data function runs.
    const QString base = service.baseUrl().toString();
    QTest::newRow("picture and address") << base + "/pictures/tart-320x180.jpg" << base + "/recipes/1001" << true;
    // A local file picture is not loaded, so the sheet shows no image.
    QTest::newRow("no address, picture not on the web") << "file:///etc/hosts" << "" << false;
    // The picture request fails, and a link that is not a web address is left off the sheet.
    QTest::newRow("picture fails") << base + "/pictures/missing" << "javascript:alert(1)" << false;
    QTest::newRow("20000 x 20000 picture") << base + "/pictures/huge-320x180.png" << "" << false;
}

void TestRecipeInfoPanel::tweetSheetContents()
{
    QFETCH(QString, picture);
    QFETCH(QString, link);
    QFETCH(bool, hasPicture);
    // A bitmap header that claims 20000 x 20000 pixels.
    QVERIFY(service.setFault({"/pictures/huge", 0, 0, false, true, QByteArray("P4\n20000 20000\n") + QByteArray(64, '\0')}));
    screen->detail->mPictureURL = picture;
    screen->detail->mURL = link;
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);
    button(p, 300)->sendActionsForControlEvents(Control::TouchUpInside);
    // The sheet is presented by the screen synchronously on the tap.
    auto sheet = std::dynamic_pointer_cast<PostComposer>(screen->presentedViewController());
    QVERIFY(sheet);
    QCOMPARE(p->tweetSheet(), sheet.get());
    QCOMPARE(lastEventAction(), QStringLiteral("ShareVideoOnTwitter"));
    // The text is "I Like", the fixture title and "!", then "by", the author, a trailing blank and
    // a newline.
    QCOMPARE(sheet->text(), QStringLiteral("I Like Lemon Tart! by Anna Berg \n"));
    // Only links starting with "http" are attached. Anything else leaves the sheet's URL empty.
    QCOMPARE(sheet->url(), link.startsWith("http") ? QUrl(link) : QUrl());
    // The image loads asynchronously. The test waits until loading ends, whether it succeeds or
    // fails.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isImageLoading(), 10000);
    QCOMPARE(!sheet->image().isNull(), hasPicture);
    QCOMPARE(sheet->imageView()->isHidden(), !hasPicture);
    // A loaded picture is scaled to fit within 220 x 220.
    if (hasPicture)
        QVERIFY(sheet->image().width() <= 220 && sheet->image().height() <= 220);
    // Cancelling dismisses the sheet and raises no alert.
    sheet->cancel();
    QTRY_VERIFY(!screen->presentedViewController());
    QVERIFY(alerts.shown.isEmpty());
}

void TestRecipeInfoPanel::tweetOutcome_data()
{
    QTest::addColumn<bool>("intentConfigured");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("alertTitle"); // empty: none
    QTest::addColumn<bool>("offline");
    // On a post the intent address is opened in the browser, and no success alert is shown.
    QTest::newRow("posted: the intent opens, nothing claimed") << true << true << true << true << "" << false;
    QTest::newRow("cancelled") << true << true << false << false << "" << false;
    // Without a browser, or without an intent address, the failure alert is titled "Sorry".
    QTest::newRow("no browser") << true << false << true << false << "Sorry" << false;
    QTest::newRow("no intent address") << false << true << true << false << "Sorry" << false;
    QTest::newRow("offline") << true << true << true << false << "Sorry" << true;
}

void TestRecipeInfoPanel::tweetOutcome()
{
    QFETCH(bool, intentConfigured);
    QFETCH(bool, browser);
    QFETCH(bool, post);
    QFETCH(bool, opened);
    QFETCH(QString, alertTitle);
    QFETCH(bool, offline);
    Reachability &reachability = Reachability::sharedReachability();
    // Reachability stops following the system state and probes a host where nothing listens. The
    // test waits for the probe to report the host unreachable.
    if (offline) {
        reachability.setUsesSystemState(false);
        reachability.setHost(QStringLiteral("127.0.0.1:9")); // nothing listens: refused
        QSignalSpy probed(&reachability, &Reachability::probeFinished);
        reachability.probe();
        QVERIFY(probed.wait(5000));
        QVERIFY(!reachability.isReachable());
    }
    // The guard runs on every exit from the function, including a failed check. For offline rows
    // it points reachability back at the demo service and waits for one probe.
    auto online = qScopeGuard([&reachability, offline, this] {
        if (!offline)
            return;
        reachability.setHost(service.baseUrl().toString());
        reachability.setUsesSystemState(true);
        QSignalSpy probed(&reachability, &Reachability::probeFinished);
        reachability.probe();
        probed.wait(5000);
    });
    // The configured intent address is saved so it can be put back after the sheet closes.
    const QString intent = service.setting(SettingKey::SocialTweetIntentUrl);
    Settings::sharedSettings().setValue(SettingKey::SocialTweetIntentUrl, intentConfigured ? intent : QString());
    std::optional<BrowserAgent> agent;
    // The agent records every URL it is asked to open and never returns to the app.
    if (browser)
        agent.emplace(BrowserAgent::Mode::NeverReturn);
    // The title has an ampersand, a plus and accented letters, and the link has its own query, to
    // exercise the encoding.
    screen->detail->mTitle = "Mac & Cheese + Crème brûlée";
    screen->detail->mURL = service.baseUrl().toString() + "/recipes/1001?a=1&b=2";
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);

    button(p, 300)->sendActionsForControlEvents(Control::TouchUpInside);
    auto sheet = std::dynamic_pointer_cast<PostComposer>(screen->presentedViewController());
    // The sheet appears only when an intent address is set and the network is reachable. Otherwise
    // an alert is shown instead.
    QCOMPARE(bool(sheet), intentConfigured && !offline);
    const QString shownLink = screen->detail->mURL;
    // The playlist moves on while the sheet is open: what was shown is what goes out.
    screen->detail = fixtureDetail();
    screen->detail->mURL = service.baseUrl().toString() + "/recipes/1002";
    p->didRecieveRecipeInformation();
    if (sheet) {
        if (post)
            sheet->postButton()->sendActionsForControlEvents(Control::TouchUpInside);
        else
            sheet->cancelButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QTRY_VERIFY(!screen->presentedViewController());
        // Once the sheet is dismissed, the panel no longer holds it.
        QVERIFY(!p->tweetSheet());
    }
    Settings::sharedSettings().setValue(SettingKey::SocialTweetIntentUrl, intent);

    // Only the failure rows show an alert, and exactly one.
    QCOMPARE(alerts.shown.size(), alertTitle.isEmpty() ? 0 : 1);
    if (!alertTitle.isEmpty())
        QCOMPARE(alerts.shown.last().spec.title, alertTitle);
    // Rows without a browser agent stop here.
    if (!agent)
        return;
    QCOMPARE(agent->opened.size(), opened ? 1 : 0);
    if (!opened)
        return;
    const QUrl url = agent->opened.first();
    // Without its query, the opened URL is exactly the configured intent address.
    QCOMPARE(url.adjusted(QUrl::RemoveQuery), QUrl(intent));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("text", QUrl::FullyDecoded), QStringLiteral("I Like Mac & Cheese + Crème brûlée! by Anna Berg \n"));
    // The url parameter is the link shown when the sheet opened, not the one from the replacement
    // detail.
    QCOMPARE(query.queryItemValue("url", QUrl::FullyDecoded), shownLink);
    // The network's page takes it as sent.
    QNetworkAccessManager network;
    // Fetching the opened URL from the demo service returns the title HTML-escaped. This shows the
    // query decodes back to what was sent.
    std::unique_ptr<QNetworkReply> page(network.get(QNetworkRequest(url)));
    QTRY_VERIFY(page->isFinished());
    QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(page->readAll().contains("Mac &amp; Cheese + Crème brûlée"));
}

// The player may be showing something of its own (an ad between two videos): the sheet comes
// on top of it rather than never.
void TestRecipeInfoPanel::tweetSheetOverWhatThePlayerShows()
{
    auto busy = ViewController::create<ViewController>();
    // The screen already presents a controller before the tap.
    screen->presentViewController(busy, false);
    VelRecipeInfoOverlayView *p = panel(VelRecipeInfoOverlayView::Information);
    button(p, 300)->sendActionsForControlEvents(Control::TouchUpInside);
    QVERIFY(p->tweetSheet());
    // The sheet is presented by the topmost controller.
    QCOMPARE(busy->presentedViewController().get(), p->tweetSheet());
    p->tweetSheet()->cancel();
    QTRY_VERIFY(!busy->presentedViewController());
}

BRANTELL_TEST_MAIN(TestRecipeInfoPanel)
#include "tst_recipeinfopanel.moc"
