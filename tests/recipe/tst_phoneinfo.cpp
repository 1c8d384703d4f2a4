/*
 * Presents the phone information screen over a small category screen and drives it against the
 * demo service. The category screen records the detail the information screen keeps, how often it
 * asks for a relayout and how often it opens the login page. fresh() only counts requests made
 * since init(), and pageTexts() reads the visible labels in screen order. With these, the tests
 * check several things: the detail fetch and its reuse; the four pages; the favorite button with
 * its immediate picture change and the return of that picture after a refused change; the
 * logged-out paths; and the share panel with Facebook and tweet sharing. init() and cleanup()
 * reset the login keys, the favorites list, the alerts and the service favorite, so the tests do
 * not depend on their order.
 */
#include "account/BrowserAgent.h"
#include "account/VelFaceBookManager.h"
#include "app/VelAppGlobals.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/social/PostComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "recipe/VelOtherInfoDelegate.h"
#include "recipe/VelOtherInfoViewController.h"
#include "recipe/VelPhoneRootScreen.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/PhoneScreenFixture.h"
#include "support/RecordingAlertPresenter.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

namespace {
// The category screen as the information screen sees it.
class CategoryScreen : public ViewController, public VelPhoneRootScreen, public VelOtherInfoDelegate {
public:
    // The load mode the information screen reads. Favorites mode is the one where a favorite
    // change or a logged-out tap leads to a relayout.
    VelLoadMode mode = VelLoadMode::Channels;
    // The detail the information screen hands back through setRecipeDetails; a test sets it
    // beforehand so the screen finds a detail without a request.
    RecipeDetailPtr kept;
    int relayouts = 0;
    int loginPages = 0;

    VelLoadMode kLoadController() const override { return mode; }
    void relayoutScrollViewItemsToFavorite() override { ++relayouts; }
    void showLoginPage(QObject *) override { ++loginPages; }
    void setRecipeDetails(const RecipeDetailPtr &detail) override { kept = detail; }
    RecipeDetailPtr getRecipeDetails() const override { return kept; }
};

// A recipe of the demo catalogue (its detail comes from the service).
RecipeTeaserPtr demoTeaser()
{
    // The recipe id goes to the detail request as "nid". The node id is the "videoId" of the
    // favorite calls, which serviceFavorite also sends.
    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mRecipeID = QStringLiteral("1001");
    teaser->mNodeID = QStringLiteral("401001");
    teaser->mType = QStringLiteral("recipe");
    teaser->mParentCategoryName = QStringLiteral("Cooking");
    teaser->mSubCategoryName = QStringLiteral("Quick");
    return teaser;
}

// A detail with the cases the pages have to get right.
RecipeDetailPtr fixtureDetail(const QString &title)
{
    auto detail = std::make_shared<RecipeDetail>();
    detail->mTitle = title;
    detail->mAuthor = QStringLiteral("Anna Berg");
    detail->mDescriptionText = QStringLiteral("A quick soup.");
    detail->mPreparationTime = QStringLiteral("15");
    detail->mCookingTime = QStringLiteral("30");
    detail->mServings = QStringLiteral("4");
    // Per pages_data, the empty line gives no row. A text before " - " becomes the left entry, and
    // a line that starts with the dash has no left entry.
    detail->mIngredients = QStringLiteral("2 cups - flour\n\n- salt to taste\nwater");
    // Per pages_data, the trailing newline is dropped and the steps show with a blank line between
    // them.
    detail->mPreparationSteps = QStringLiteral("Mix.\nBake.\n");
    return detail;
}
} // namespace

// The phone information screen presented over a stand-in category screen, against the demo
// service: the pages, the detail kept for the next opening, the favorite button (a refused
// change turns the picture back) and the share panel.
class TstPhoneInfo : public QObject {
    Q_OBJECT
    PhoneScreenFixture<CategoryScreen> f;
    // Request count taken at init; fresh() skips everything before it, so requests from earlier
    // tests never count.
    std::shared_ptr<VelOtherInfoViewController> info;
    std::unique_ptr<RecordingAlertPresenter> alerts;
    qsizetype seen = 0;
    QString session;

    QList<QJsonObject> fresh(const QString &prefix) const
    {
        QList<QJsonObject> found;
        // Matches on the path prefix, so the query string of each request does not matter.
        for (const QJsonObject &request : f.service.requests().mid(seen))
            if (request.value("path").toString().startsWith(prefix))
                found << request;
        return found;
    }
    QStringList alertMessages() const
    {
        QStringList messages;
        for (const auto &shown : alerts->shown)
            messages << shown.spec.message;
        return messages;
    }
    // Every label text of the page area but the kept bars, top to bottom.
    QStringList pageTexts() const
    {
        QList<Label *> labels;
        for (View *child : info->mainView()->subviews()) {
            if (child->tag() == VelOtherInfoViewController::kKeptTopBarTag
                || child->tag() == VelOtherInfoViewController::kKeptButtonsTag || child->isHidden())
                continue;
            if (auto *label = qobject_cast<Label *>(child))
                labels << label;
            labels << child->findChildren<Label *>();
        }
        std::stable_sort(labels.begin(), labels.end(), [](Label *a, Label *b) {
            const QPointF pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList texts;
        for (Label *label : labels)
            texts << label->text();
        return texts;
    }
    void open(const RecipeTeaserPtr &teaser)
    {
        // Entry 0 is an empty placeholder, so setSelectedRecipe(1) proves the screen uses the
        // selected index rather than the first entry.
        VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(
            std::make_shared<RecipeTeaserList>(RecipeTeaserList{std::make_shared<RecipeTeaser>(), teaser}));
        VelAppGlobals::sharedAppGlobals().setSelectedRecipe(1);
        info = std::dynamic_pointer_cast<VelOtherInfoViewController>(
            Storyboard::storyboardWithName("main_iPhone").instantiateViewControllerWithIdentifier("VelOtherInfoViewController"));
        QVERIFY(info);
        // The root screen becomes the delegate, so kept details, relayouts and login pages are
        // recorded on f.root.
        info->setProperty("delegate", QVariant::fromValue<QObject *>(f.root.get()));
        // Opens on the information page; the pages test switches from there by clicking.
        info->setProperty("buttonTag", int(VelOtherInfoViewController::InformationPage));
        f.root->presentViewController(info, false);
    }
    void openWithKeptDetail()
    {
        auto teaser = demoTeaser();
        teaser->mTitle = QStringLiteral("Tomato soup");
        // The kept detail carries the teaser's title. As fetchedDetailIsKeptAndReused shows, an
        // opening with that title reuses it without a request.
        f.root->kept = fixtureDetail(teaser->mTitle);
        open(teaser);
    }
    // Clicks just inside the button's top left corner.
    void click(Button *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }
    Button *pageButton(int tag) const
    {
        for (Button *button : info->otherButtonsArray())
            if (button->tag() == tag)
                return button;
        return nullptr;
    }
    bool showsLiked() const
    {
        // Reads the favorite state from the picture alone, the way a user sees it.
        return info->favoriteButton()->imageForState(Control::Normal) == ImageNamed::image("icon-52-liked@2x");
    }
    void logIn()
    {
        UserDefaults::standardUserDefaults().setObject(session, QLatin1String(VelUserDefaultsKey::SessionID));
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("demo"), QLatin1String(VelUserDefaultsKey::VelmoUsername));
    }
    // The favorite change made on the service directly.
    bool serviceFavorite(const char *path)
    {
        const QString target = QStringLiteral("%1?appId=4&siteId=46&auth-token=%2&session-id=%3&videoId=401001")
                                   .arg(path, f.service.setting(SettingKey::AccessToken), session);
        QByteArray answer;
        return f.service.rawRequest("GET", target.toUtf8(), {}, &answer) == 200 && answer.contains("\"ok\"");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        // Registers the class so the storyboard lookup in open() can build the screen.
        Storyboard::registerClass<VelOtherInfoViewController>("main_iPhone", "VelOtherInfoViewController");
        QByteArray answer;
        const QString login = "/login.php?appId=4&siteId=46&auth-token=" + f.service.setting(SettingKey::AccessToken)
                              + "&deviceId=test";
        // Logs in once with the demo account; the session is reused by logIn() and
        // serviceFavorite() in every test.
        QCOMPARE(f.service.rawRequest("POST", login.toUtf8(), "user=demo&pass=demo", &answer), 200);
        session = QJsonDocument::fromJson(answer).object().value("session-id").toString();
        QVERIFY(!session.isEmpty());
    }

    void init()
    {
        alerts = std::make_unique<RecordingAlertPresenter>();
        // Removing both the app login and the Facebook keys makes each test start logged out.
        for (const char *key : {VelUserDefaultsKey::SessionID, VelUserDefaultsKey::VelmoUsername,
                                VelUserDefaultsKey::FBUserName, VelUserDefaultsKey::FBUID})
            UserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
        VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>());
        f.showRoot();
        // Taken after showRoot so that requests from showing the root are not counted as fresh.
        seen = f.service.requests().size();
    }

    void cleanup()
    {
        f.service.clearFaults();
        // Clears the demo recipe's favorite at the service so that the next row starts with it not
        // being a favorite; the result does not matter when it was never added.
        serviceFavorite("/removeFavorite.php");
        info.reset();
        f.closeRoot();
        alerts.reset();
    }

    void fetchedDetailIsKeptAndReused()
    {
        open(demoTeaser());
        // The overlay is shown at once while the detail is fetched.
        QVERIFY(ProgressOverlay::overlayForView(info->view()));
        QTRY_VERIFY_WITH_TIMEOUT(f.root->kept, 10000);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(info->view()));
        const QList<QJsonObject> details = fresh("/recipeInfo.php");
        QCOMPARE(details.size(), 1);
        // The detail is requested by the recipe id, not by the node id.
        QCOMPARE(QUrlQuery(QUrl(details.first().value("path").toString())).queryItemValue("nid"), QString("1001"));
        QCOMPARE(pageTexts().value(0), f.root->kept->mTitle);
        // The second text is the fixed "By" label that comes before the author.
        QCOMPARE(pageTexts().value(1), QString("By"));

        // Opened again for the same recipe: the kept detail, no request.
        info->dismissViewControllerAnimated(false);
        auto again = demoTeaser();
        again->mTitle = f.root->kept->mTitle;
        open(again);
        QVERIFY(!ProgressOverlay::overlayForView(info->view()));
        // Still one request in total: the second opening used the kept detail.
        QCOMPARE(fresh("/recipeInfo.php").size(), 1);
        QCOMPARE(pageTexts().value(0), f.root->kept->mTitle);
    }

    void failedDetailLeavesTheScreen()
    {
        // Every detail request answers 500.
        QVERIFY(f.service.setFault({.path = "/recipeInfo.php", .status = 500}));
        open(demoTeaser());
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressOverlay::overlayForView(info->view()), 10000);
        QVERIFY(!f.root->kept);
        // After a failed fetch the screen stays presented but empty, and the overlay is gone.
        QCOMPARE(f.root->presentedViewController(), info);
        QVERIFY(pageTexts().isEmpty());
    }

    void noSelectedRecipeSendsNothing()
    {
        // An empty list with index 3 leaves no recipe to fetch.
        VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(std::make_shared<RecipeTeaserList>());
        VelAppGlobals::sharedAppGlobals().setSelectedRecipe(3);
        info = ViewController::create<VelOtherInfoViewController>();
        f.root->presentViewController(info, false);
        QVERIFY(!ProgressOverlay::overlayForView(info->view()));
        QVERIFY(fresh("/recipeInfo.php").isEmpty());
        click(pageButton(VelOtherInfoViewController::SummaryPage));
        // Without a detail, the summary page shows only its heading.
        QCOMPARE(pageTexts(), QStringList{"Summary"});
    }

    void pages_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("information") << int(VelOtherInfoViewController::InformationPage)
                                     << QStringList({"Tomato soup", "By", "Anna Berg", "A quick soup."});
        // "Ready In" is preparation plus cooking time: 15 + 30 gives "45 mins".
        QTest::newRow("summary") << int(VelOtherInfoViewController::SummaryPage)
                                 << QStringList({"Summary", "Preparation Time", "15 mins", "Cooking Time", "30 mins",
                                                 "Ready In", "45 mins", "Servings", "4"});
        // The empty line gives no row; a line starting with the dash has no left entry.
        QTest::newRow("ingredients") << int(VelOtherInfoViewController::IngredientsPage)
                                     << QStringList({"Ingredients", "2 cups", "- flour", "- salt to taste", "water", " "});
        QTest::newRow("directions") << int(VelOtherInfoViewController::DirectionsPage)
                                    << QStringList({"Directions", "Mix.\n\nBake."});
    }

    void pages()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, texts);
        openWithKeptDetail();
        QVERIFY(fresh("/recipeInfo.php").isEmpty());
        if (tag != VelOtherInfoViewController::InformationPage)
            click(pageButton(tag));
        QCOMPARE(info->buttonTag(), tag);
        QCOMPARE(pageTexts(), texts);
        for (Button *button : info->otherButtonsArray()) {
            // The selected page button has a white background and a coloured title; the others
            // have a grey background and a white title.
            QCOMPARE(button->backgroundColor(), button->tag() == tag ? QColor(Qt::white) : QColor(115, 121, 120));
            QCOMPARE(button->titleColorForState(Control::Normal), button->tag() == tag ? QColor(201, 179, 21) : QColor(Qt::white));
        }
    }

    void favoriteChanges_data()
    {
        QTest::addColumn<bool>("wasFavorite");
        // "status" answers 500, "refusal" leaves the service without the favorite so that the
        // removal is refused, and "drop" breaks the connection.
        QTest::addColumn<QString>("fault"); // "", "status", "refusal", "drop"
        QTest::addColumn<QString>("alert");
        QTest::newRow("add") << false << "" << "Video added to Favorites!";
        QTest::newRow("add, status 500") << false << "status" << "Video not added to Favorites!";
        QTest::newRow("add, connection dropped") << false << "drop" << "Video not added to Favorites!";
        QTest::newRow("remove") << true << "" << "Video deleted from favorites!";
        QTest::newRow("remove, refused") << true << "refusal" << "Video not deleted from favorites!";
        QTest::newRow("remove, status 500") << true << "status" << "Video not deleted from favorites!";
        QTest::newRow("remove, connection dropped") << true << "drop" << "Video not deleted from favorites!";
    }

    void favoriteChanges()
    {
        QFETCH(bool, wasFavorite);
        QFETCH(QString, fault);
        QFETCH(QString, alert);
        logIn();
        auto teaser = demoTeaser();
        teaser->mTitle = QStringLiteral("Tomato soup");
        // A reference into the shared list, so the comparisons at the end see the changes the
        // screen made.
        RecipeTeaserList &favorites = *VelAppGlobals::sharedAppGlobals().mFavoritesArray();
        auto other = std::make_shared<RecipeTeaser>();
        other->mRecipeID = QStringLiteral("2002");
        favorites << other;
        if (wasFavorite) {
            // A separate record with the same recipe id; the successful removal row expects it
            // gone, so removal goes by recipe and not by object.
            auto sameRecipe = demoTeaser(); // another record of the same recipe
            favorites << sameRecipe;
            // In the refusal row the service never gets the favorite, so its removal fails while
            // the client still believes it is one.
            if (fault != "refusal")
                QVERIFY(serviceFavorite("/addFavorite.php"));
        }
        const RecipeTeaserList before = favorites;
        f.root->kept = fixtureDetail(teaser->mTitle);
        open(teaser);
        QCOMPARE(info->isMyFavourite(), wasFavorite);
        QCOMPARE(showsLiked(), wasFavorite);

        const QString path = wasFavorite ? "/removeFavorite.php" : "/addFavorite.php";
        // The 300 ms delay leaves time to check the picture and state before the answer comes.
        DemoService::Fault armed{.path = path, .delayMs = 300};
        armed.status = fault == "status" ? 500 : 0;
        armed.drop = fault == "drop";
        QVERIFY(f.service.setFault(armed));
        click(info->favoriteButton());
        // The picture changes before the answer.
        QCOMPARE(showsLiked(), !wasFavorite);
        QCOMPARE(info->isMyFavourite(), !wasFavorite);
        QTRY_COMPARE_WITH_TIMEOUT(fresh(path).size(), 1, 10000);
        // The favorite request names the recipe by its node id.
        QCOMPARE(QUrlQuery(QUrl(fresh(path).first().value("path").toString())).queryItemValue("videoId"), QString("401001"));
        const bool changed = fault.isEmpty();
        QTRY_COMPARE_WITH_TIMEOUT(info->isMyFavourite(), changed ? !wasFavorite : wasFavorite, 10000);
        if (!alert.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(alertMessages(), QStringList{alert}, 10000);
        // A change may show at most one alert, even when the connection drops.
        QVERIFY(alerts->shown.size() <= 1);
        QCOMPARE(showsLiked(), changed ? !wasFavorite : wasFavorite);
        if (!changed)
            QCOMPARE(favorites, before);
        else if (wasFavorite)
            QCOMPARE(favorites, RecipeTeaserList{other});
        else
            QCOMPARE(favorites, RecipeTeaserList({teaser, other}));
    }

    void favoriteWhileLoggedOutOpensTheLogin_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("relayouts");
        QTest::newRow("channels") << int(VelLoadMode::Channels) << 0;
        QTest::newRow("favorites") << int(VelLoadMode::Favorites) << 1;
    }

    // A logged-out tap closes the screen, opens the login page once and sends no favorite request.
    // A relayout happens only in favorites mode.
    void favoriteWhileLoggedOutOpensTheLogin()
    {
        QFETCH(int, mode);
        QFETCH(int, relayouts);
        f.root->mode = VelLoadMode(mode);
        openWithKeptDetail();
        click(info->favoriteButton());
        QTRY_VERIFY(!f.root->presentedViewController());
        QTRY_COMPARE(f.root->loginPages, 1);
        QCOMPARE(f.root->relayouts, relayouts);
        QVERIFY(fresh("/addFavorite.php").isEmpty());
        QVERIFY(alerts->shown.isEmpty());
    }

    void backRefreshesTheFavoritesAfterAChange_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<int>("relayouts");
        QTest::newRow("favorites, favorite tapped") << int(VelLoadMode::Favorites) << true << 1;
        QTest::newRow("favorites, untouched") << int(VelLoadMode::Favorites) << false << 0;
        QTest::newRow("channels, favorite tapped") << int(VelLoadMode::Channels) << true << 0;
    }

    // Going back asks for a relayout only in favorites mode and only after a favorite change.
    void backRefreshesTheFavoritesAfterAChange()
    {
        QFETCH(int, mode);
        QFETCH(bool, tapped);
        QFETCH(int, relayouts);
        logIn();
        f.root->mode = VelLoadMode(mode);
        openWithKeptDetail();
        if (tapped) {
            click(info->favoriteButton());
            // The alert marks the end of the favorite request, so the back tap does not come
            // before the answer.
            QTRY_COMPARE_WITH_TIMEOUT(alerts->shown.size(), 1, 10000);
        }
        click(info->backButton());
        QTRY_VERIFY(!f.root->presentedViewController());
        QCOMPARE(f.root->relayouts, relayouts);
    }

    void sharePanelOpensAndCloses()
    {
        logIn();
        VelAppGlobals::sharedAppGlobals().mFavoritesArray()->append(demoTeaser());
        openWithKeptDetail();
        // The demo teaser is already in the local list, so the screen opens showing it as liked.
        QVERIFY(showsLiked());
        click(info->shareButton());
        View *panel = info->mainView()->viewWithTag(VelOtherInfoViewController::SharePanelTag);
        QVERIFY(panel);
        // Fixed frames of the panel and its two buttons inside the page area.
        QCOMPARE(panel->frame(), QRectF(30, 55, 247, 90));
        QCOMPARE(panel->viewWithTag(VelOtherInfoViewController::FacebookTag)->frame(), QRectF(51, 25, 47, 47));
        QCOMPARE(panel->viewWithTag(VelOtherInfoViewController::TwitterTag)->frame(), QRectF(149, 25, 47, 47));
        QCOMPARE(info->favoriteButton()->tag(), int(VelOtherInfoViewController::FavoriteTag));
        QVERIFY(showsLiked()); // the picture follows the state
        click(info->shareButton());
        QVERIFY(!info->shareViewOpened());
        QVERIFY(!info->mainView()->viewWithTag(VelOtherInfoViewController::SharePanelTag));

        // A page button and a click on the page close it too.
        click(info->shareButton());
        click(pageButton(VelOtherInfoViewController::DirectionsPage));
        QVERIFY(!info->mainView()->viewWithTag(VelOtherInfoViewController::SharePanelTag));
        click(info->shareButton());
        // A click on the page below the panel, outside of it.
        QTest::mouseClick(info->view(), Qt::LeftButton, {}, QPoint(160, 500));
        QVERIFY(!info->shareViewOpened());
    }

    // Sharing on Facebook while logged out logs in through the browser; the user then counts as
    // logged in here.
    void facebookShare_data()
    {
        QTest::addColumn<BrowserAgent::Mode>("mode");
        QTest::addColumn<QString>("alert");
        QTest::newRow("posted") << BrowserAgent::Mode::Approve << "Posted successfully.";
        QTest::newRow("cancelled on the page") << BrowserAgent::Mode::CancelDialog << "Post Cancelled.";
    }

    void facebookShare()
    {
        QFETCH(BrowserAgent::Mode, mode);
        QFETCH(QString, alert);
        // Ends any Facebook session so that sharing must log in through the browser agent first.
        VelFaceBookManager::sharedManager().closeActiveSessionAndClearToken();
        // The agent either approves the post or cancels the feed dialog, according to the row.
        BrowserAgent browser(mode);
        openWithKeptDetail();
        click(info->shareButton());
        click(qobject_cast<Button *>(info->mainView()->viewWithTag(VelOtherInfoViewController::FacebookTag)));
        QVERIFY(ProgressOverlay::overlayForView(info->view()));
        QTRY_COMPARE_WITH_TIMEOUT(alertMessages(), QStringList{alert}, 15000);
        QVERIFY(!ProgressOverlay::overlayForView(info->view()));
        // The Facebook name and id are stored in both rows, since the login succeeds before the
        // post is cancelled or approved.
        const QString stored = UserDefaults::standardUserDefaults().stringForKey(QLatin1String(VelUserDefaultsKey::FBUserName));
        QCOMPARE(stored, QString::fromUtf8("Zoë Lefèvre"));
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(QLatin1String(VelUserDefaultsKey::FBUID)),
                 QStringLiteral("100001234567"));
        // Exactly one feed dialog request is made per share.
        QCOMPARE(fresh("/dialog/feed").size(), 1);
    }

    void tweetSheetOpensOverTheScreen_data()
    {
        QTest::addColumn<bool>("intentConfigured");
        QTest::newRow("sheet") << true;
        QTest::newRow("no intent address: Sorry") << false;
    }

    void tweetSheetOpensOverTheScreen()
    {
        QFETCH(bool, intentConfigured);
        const QString intent = f.service.setting(SettingKey::SocialTweetIntentUrl);
        // For the "no intent address" row the setting is emptied before the tap.
        Settings::sharedSettings().setValue(SettingKey::SocialTweetIntentUrl, intentConfigured ? intent : QString());
        openWithKeptDetail();
        click(info->shareButton());
        click(qobject_cast<Button *>(info->mainView()->viewWithTag(VelOtherInfoViewController::TwitterTag)));
        // Restored straight after the tap, so that the settings are back in place for the next
        // tests.
        Settings::sharedSettings().setValue(SettingKey::SocialTweetIntentUrl, intent);
        auto sheet = std::dynamic_pointer_cast<PostComposer>(info->presentedViewController());
        QCOMPARE(bool(sheet), intentConfigured);
        if (!sheet) {
            QCOMPARE(alerts->shown.size(), 1);
            QCOMPARE(alerts->shown.first().spec.title, QStringLiteral("Sorry"));
            return;
        }
        QCOMPARE(info->tweetSheet(), sheet.get());
        // The sheet text is built from the kept detail's title and author.
        QCOMPARE(sheet->text(), QStringLiteral("I Like Tomato soup! by Anna Berg \n"));
        sheet->cancel();
        QTRY_VERIFY(!info->presentedViewController());
        // Cancelling the sheet shows no alert.
        QVERIFY(alerts->shown.isEmpty());
    }
};

QTEST_MAIN(TstPhoneInfo)
#include "tst_phoneinfo.moc"
