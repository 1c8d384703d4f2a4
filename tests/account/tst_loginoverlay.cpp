/*
 * Builds a window whose root controller, TestRoot, comes from the storyboard and records favorites
 * calls. The tests drive the login overlay through its fields and buttons, and through the
 * BrowserAgent browser, against the demo service. init removes the stored session and user keys
 * and marks the request log, so fresh() sees only the current test's requests. cleanup dismisses
 * any overlay left open and clears service faults. Passwords and tokens seen during logins collect
 * in secrets, which the last slot looks for in log lines and files, so it must run after the
 * others.
 */
#include "AccountTestSupport.h"
#include "BrowserAgent.h"
#include "SecretStoreProbe.h"
#include "account/VelBaseController.h"
#include "account/VelFaceBookManager.h"
#include "app/VelMainScreen.h"
#include "account/VelTopBarController.h"
#include "account/VelTopBarView.h"
#include "account/VelViewController.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "service/VelUserDefaultsKeys.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/OverlayPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "recipe/VelRecipeThumbnail.h"
#include "recipe/VelThumbnailHost.h"
#include "support/DemoService.h"
#include "support/TestEnvironment.h"
#include "support/RecordingAlertPresenter.h"
#include "support/RememberedLogin.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QtTest>

namespace {
// The window's root screen as the top bar, the overlay and the tiles see it, recording calls.
class TestRoot : public VelBaseController, public VelMainScreen, public VelThumbnailHost {
public:
    // Starts on channels. init resets it, and logout expects it back here.
    VelLoadMode mode = VelLoadMode::Channels;
    int favoritesLoads = 0;
    QList<RecipeTeaserList> completedFavorites;

    VelLoadMode kLoadController() const override { return mode; }
    void setKLoadController(VelLoadMode m) override { mode = m; }
    void setLoadControllerToDefault() override { mode = VelLoadMode::Channels; }
    void updateDetailsOnView() override {}
    bool loadDataWithSearchSelection() override { return true; }
    // Only counted: favoritesNeedASession checks that a stored session triggers exactly one load.
    void loadDataWithFavoritesSelection() override { ++favoritesLoads; }
    void favoriteRequestCompleted(const RecipeTeaserList &favorites) override
    {
        completedFavorites << favorites;
        // Publishes the list as the app's favorites, where isFavorite and the logout check read
        // it.
        VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>(favorites));
    }
    RecipeGroupList allFavoriteDetails() const override { return {}; }
    RecipeGroupList allSearchDetails() const override { return {}; }
    View *mainScreenView() override { return view(); }
    VelTopBarController *topBarController() const override { return VelBaseController::topBarController(); }
};

// The logged request body. As the compares below show, passwords and tokens appear in it as ***.
QString bodyOf(const QJsonObject &request)
{
    return request.value("body").toString();
}
} // namespace

// The tablet login overlay and the top bar against the demo service: both kinds of login and
// their failures, logout, the favorites that need a session, and where the secrets end up.
class TstLoginOverlay : public QObject {
    Q_OBJECT
    TestEnvironment env;
    DemoService &service = env.service;
    // Size of the service's request log when the current test began, set in init.
    qsizetype seenRequests = 0;

    // The service's logged requests since this test function began, whose path starts with prefix.
    QList<QJsonObject> fresh(const QString &prefix) const { return requestsSince(service, seenRequests, prefix); }
    std::unique_ptr<Window> window;
    std::shared_ptr<TestRoot> root;
    std::unique_ptr<RecordingAlertPresenter> alerts;
    QStringList secrets; // every password and token seen, for the last test

    VelTopBarController *bar() { return root->topBarController(); }
    QString stored(const char *key) { return UserDefaults::standardUserDefaults().stringForKey(QLatin1String(key)); }

    int overlaysShown() const
    {
        int count = 0;
        for (View *child : root->view()->subviews())
            count += OverlayPresenter::isOverlayTag(child->tag()) ? 1 : 0;
        return count;
    }

    std::shared_ptr<VelViewController> openLoginOverlay()
    {
        // Cleared first, so a controller from an earlier test is not returned when no overlay
        // opens. Afterwards last() holds the controller the tap created.
        RememberedLogin::last().reset();
        bar()->navigateToLoginScreen(bar()->topBarView()->loginButton());
        return RememberedLogin::last().lock();
    }

    int alertIndex(const QString &message) const
    {
        for (int i = 0; i < alerts->shown.size(); ++i)
            if (alerts->shown.at(i).spec.message == message)
                return i;
        return -1;
    }

    static void type(TextField *field, const QString &text)
    {
        // Cleared first, so typing replaces the field's text instead of appending to it.
        field->lineEdit()->clear();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(field->lineEdit(), text);
        else // QTest types ASCII only; an input method would insert the rest like this
            field->lineEdit()->insert(text);
    }

    // Types the credentials as a user would, Return moving on and then logging in.
    void submitCredentials(VelViewController *login, const QString &user, const QString &password)
    {
        type(login->userNameTF(), user);
        QTest::keyClick(login->userNameTF()->lineEdit(), Qt::Key_Return);
        // Return in the user name field moves focus to the password field. Return there submits
        // the form.
        QVERIFY(login->passwordTF()->isEditing());
        type(login->passwordTF(), password);
        QTest::keyClick(login->passwordTF()->lineEdit(), Qt::Key_Return);
    }

    void logInWithCredentials(const QString &user, const QString &password)
    {
        auto login = openLoginOverlay();
        QVERIFY(login);
        submitCredentials(login.get(), user, password);
        // Allows 15 s for the login and the favorites list that follows it.
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Login successful!") >= 0, 15000);
        // Kept for secretsStayOutOfFilesAndLogs.
        secrets << password;
    }

    void logInWithFacebook()
    {
        // Handles http opens for this function's lifetime and approves, so the Facebook button's
        // browser round trip completes.
        BrowserAgent browser;
        auto login = openLoginOverlay();
        QVERIFY(login);
        login->facebookButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Login successful!") >= 0, 15000);
        // The token the login produced, kept for the final scan.
        secrets << VelFaceBookManager::sharedManager().activeSession()->accessToken();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(env.ready(), qPrintable(env.errorString()));
        Storyboard::registerClass<VelTopBarController>("MainStoryboard", "VelTopBarController");
        // Maps the storyboard's LoginViewController to RememberedLogin, which is how
        // openLoginOverlay reaches each created controller.
        Storyboard::registerClass<RememberedLogin>("MainStoryboard", "LoginViewController");
        Storyboard::registerClass<TestRoot>("MainStoryboard", "TestRoot");
        window = std::make_unique<Window>(QSizeF(1024, 768));
        root = std::dynamic_pointer_cast<TestRoot>(
            Storyboard::storyboardWithName("MainStoryboard").instantiateViewControllerWithIdentifier("TestRoot"));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Installs the log capture now, so every later line is recorded for the final scan.
        capturedLogLines();
    }

    void init()
    {
        alerts = std::make_unique<RecordingAlertPresenter>();
        // Each test starts logged out: the session, both user names and the Facebook id are
        // removed.
        for (const char *key : {VelUserDefaultsKey::SessionID, VelUserDefaultsKey::VelmoUsername,
                                VelUserDefaultsKey::FBUserName, VelUserDefaultsKey::FBUID})
            UserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
        VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>());
        root->mode = VelLoadMode::Channels;
        root->favoritesLoads = 0;
        root->completedFavorites.clear();
        seenRequests = service.requests().size();
    }

    void cleanup()
    {
        if (VelTopBarController::isLoginOverlayShown())
            bar()->dismissLoginViewController();
        QTRY_COMPARE(overlaysShown(), 0);
        service.clearFaults();
        alerts.reset();
    }

    void credentialLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("alert");
        QTest::newRow("demo") << "demo" << "demo" << "Login successful!";
        // The name must show up percent-encoded in the body, and a password containing &, =, + and
        // space must still log in.
        QTest::newRow("non-ASCII name, & = + and space in the password")
            << "jürgen" << "Brühe&Salz=1 +" << "Login successful!";
        QTest::newRow("wrong password") << "demo" << "Demo" << "Invalid Username/Password!";
        // The service answers this login without a session id, which counts as a failed login.
        QTest::newRow("answer without a session") << "nosession" << "nosession"
                                                  << "Login unsuccessful, please try again!";
    }

    void credentialLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, alert);
        auto login = openLoginOverlay();
        QVERIFY(login);
        QCOMPARE(overlaysShown(), 1);
        QVERIFY(VelTopBarController::isLoginOverlayShown());
        QVERIFY(login->userNameTF()->isEditing());

        submitCredentials(login.get(), user, password);
        // Disabled while the request runs, so the form cannot be submitted twice.
        QVERIFY(!login->loginButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex(alert) >= 0, 15000);
        QCOMPARE(alerts->shown.size(), 1);
        QVERIFY(login->loginButton()->isEnabled());
        QTRY_VERIFY(!ProgressOverlay::overlayForView(login->view()));

        const QList<QJsonObject> posts = fresh("/login.php");
        QCOMPARE(posts.size(), 1);
        // The user is percent-encoded (jürgen becomes j%C3%BCrgen) and the password shows only as
        // ***.
        QCOMPARE(bodyOf(posts.first()), "user=" + QString::fromLatin1(QUrl::toPercentEncoding(user)) + "&pass=***");

        const bool success = alert == QLatin1String("Login successful!");
        // The session and the user name are stored only on success.
        QCOMPARE(!stored(VelUserDefaultsKey::SessionID).isEmpty(), success);
        QCOMPARE(stored(VelUserDefaultsKey::VelmoUsername), success ? user : QString());
        if (!success) {
            QCOMPARE(overlaysShown(), 1); // the form stays, with its fields kept
            QCOMPARE(login->userNameTF()->text(), user);
            QVERIFY(fresh("/getFavorites.php").isEmpty());
            return;
        }
        secrets << password;
        // The password can be read back only where a Secret Service is on the session bus.
        if (hasSecretService())
            QCOMPARE(readSecret(VelUserDefaultsKey::VelmoPassword).value_or(QString()), password);
        // A successful login requests the favorites list once and hands it to the root.
        QCOMPARE(fresh("/getFavorites.php").size(), 1);
        QCOMPARE(root->completedFavorites.size(), 1);
        QTRY_COMPARE(overlaysShown(), 0);
        QVERIFY(!VelTopBarController::isLoginOverlayShown());
        QCOMPARE(bar()->topBarView()->loginButton()->currentTitle(), QStringLiteral("LOGOUT"));

        // The alert's button lets a tile waiting for the login add its favorite.
        int addFavs = 0;
        NotificationCenter::defaultCenter().addObserver(this, VelNotification::AddFav,
                                                        [&](const Notification &) { ++addFavs; });
        login.reset();
        // Button 0 of the success alert must post AddFav exactly once.
        alerts->tap(alertIndex(alert), 0);
        NotificationCenter::defaultCenter().removeObserver(this);
        QCOMPARE(addFavs, 1);
    }

    void serviceGoneDuringLogin()
    {
        // The drop fault closes the connection on /login.php, which surfaces as the connectivity
        // alert while the form stays open.
        QVERIFY(service.setFault({.path = "/login.php", .drop = true}));
        auto login = openLoginOverlay();
        submitCredentials(login.get(), "demo", "demo");
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Please check your internet connectivity and try again") >= 0, 15000);
        QCOMPARE(alerts->shown.size(), 1);
        QVERIFY(!ProgressOverlay::overlayForView(login->view()));
        QVERIFY(login->loginButton()->isEnabled());
        QCOMPARE(overlaysShown(), 1);
    }

    // After the session answer the form stays busy until the favorites list answers: a second
    // tap meanwhile would open a second session. A list that fails leaves the viewer logged in
    // and told.
    void loginWaitsForTheFavoritesList_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::newRow("the list comes late") << false;
        QTest::newRow("the list fails") << true;
    }

    void loginWaitsForTheFavoritesList()
    {
        QFETCH(bool, listFails);
        DemoService::Fault slow;
        slow.path = QStringLiteral("/getFavorites.php");
        // Delays the list by 1.5 s, long enough for the second tap below to land while the form is
        // busy.
        slow.delayMs = 1500;
        if (listFails)
            slow.status = 500;
        QVERIFY(service.setFault(slow));
        auto login = openLoginOverlay();
        submitCredentials(login.get(), "demo", "demo");
        QTRY_COMPARE_WITH_TIMEOUT(fresh("/getFavorites.php").size(), 1, 10000);
        QVERIFY(!login->loginButton()->isEnabled());
        QVERIFY(ProgressOverlay::overlayForView(login->view()));
        // A tap while busy must not post a second login, as the single /login.php below confirms.
        login->loginButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QTRY_VERIFY_WITH_TIMEOUT(!alerts->shown.isEmpty(), 10000);
        QCOMPARE(alerts->shown.size(), 1);
        QCOMPARE(alerts->shown.first().spec.message,
                 listFails ? QStringLiteral("You are logged in, but your favorites could not be loaded. Please try again later.")
                           : QStringLiteral("Login successful!"));
        QCOMPARE(fresh("/login.php").size(), 1);
        QVERIFY(!stored(VelUserDefaultsKey::SessionID).isEmpty());
        QTRY_COMPARE(overlaysShown(), 0);
        QVERIFY(!ProgressOverlay::overlayForView(login->view()));
        QCOMPARE(bar()->topBarView()->loginButton()->currentTitle(), QStringLiteral("LOGOUT"));
        // A failed list never reaches the root; a late one reaches it once.
        QCOMPARE(root->completedFavorites.size(), listFails ? 0 : 1);
    }

    void emptyFieldsAreAskedFor()
    {
        auto login = openLoginOverlay();
        QVERIFY(login);
        // The first tap, with both fields empty, asks for the user name. The second, with only the
        // user name, asks for the password. Neither sends a request.
        login->loginButton()->sendActionsForControlEvents(Control::TouchUpInside);
        type(login->userNameTF(), "demo");
        login->loginButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QCOMPARE(alerts->shown.size(), 2);
        QCOMPARE(alerts->shown.at(0).spec.message, QStringLiteral("Please enter Username"));
        QCOMPARE(alerts->shown.at(1).spec.message, QStringLiteral("Please enter Password"));
        QCOMPARE(alerts->shown.at(1).spec.cancelButtonTitle, QStringLiteral("OK"));
        QVERIFY(fresh("/login.php").isEmpty());
    }

    void overlayIsShownOnce()
    {
        openLoginOverlay();
        // A second login tap, and a favorites tap with no sender, while the overlay is up must not
        // add another overlay.
        bar()->navigateToLoginScreen(bar()->topBarView()->loginButton());
        bar()->navigateToFavoriteScreen(nullptr);
        QCOMPARE(overlaysShown(), 1);
    }

    void leavingWithoutLoggingIn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Skip") << "skip";
        QTest::newRow("click outside the form") << "outside";
        QTest::newRow("Escape") << "escape";
    }

    void leavingWithoutLoggingIn()
    {
        QFETCH(QString, how);
        auto login = openLoginOverlay();
        // Point (200, 20) in the form's own coordinates.
        QTest::mouseClick(login->loginView(), Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(overlaysShown(), 1); // a click on the form itself keeps it
        int resets = 0;
        // Each way out must post ResetPrevTab exactly once.
        NotificationCenter::defaultCenter().addObserver(this, VelNotification::ResetPrevTab,
                                                        [&](const Notification &) { ++resets; });
        if (how == "skip")
            QTest::mouseClick(login->skipButton(), Qt::LeftButton);
        else if (how == "outside")
            QTest::mouseClick(login->view(), Qt::LeftButton, {}, QPoint(100, 700));
        else
            QTest::keyClick(login->userNameTF()->lineEdit(), Qt::Key_Escape);
        NotificationCenter::defaultCenter().removeObserver(this);
        QCOMPARE(resets, 1);
        QVERIFY(!VelTopBarController::isLoginOverlayShown());
        QTRY_COMPARE(overlaysShown(), 0);
        QVERIFY(fresh("/login.php").isEmpty());
    }

    void formLiftsWhilePasswordIsEdited()
    {
        auto login = openLoginOverlay();
        const QRectF rest = login->loginView()->frame();
        login->passwordTF()->becomeFirstResponder();
        // The form slides up by kPasswordLift while the password field has focus, and back when
        // the user name field takes focus. QTRY waits for the animated position to settle.
        QTRY_COMPARE(login->loginView()->presentationFrame(), rest.translated(0, -VelViewController::kPasswordLift));
        login->userNameTF()->becomeFirstResponder();
        QTRY_COMPARE(login->loginView()->presentationFrame(), rest);
    }

    void facebookLogin()
    {
        logInWithFacebook();
        const QList<QJsonObject> posts = fresh("/tplogin.php");
        QCOMPARE(posts.size(), 1);
        // Email and name are percent-encoded and the token is masked as ***.
        QCOMPARE(bodyOf(posts.first()),
                 QStringLiteral("id=100001234567&service=facebook&email=zoe%40example.org&username=Zo%C3%AB%20Lef%C3%A8vre&access_token=***"));
        QCOMPARE(stored(VelUserDefaultsKey::FBUID), QStringLiteral("100001234567"));
        QCOMPARE(stored(VelUserDefaultsKey::FBUserName), QStringLiteral("Zoë Lefèvre"));
        QVERIFY(!stored(VelUserDefaultsKey::SessionID).isEmpty());
        QCOMPARE(VelAppGlobals::sharedAppGlobals().mSessionID(), stored(VelUserDefaultsKey::SessionID));
        QCOMPARE(fresh("/getFavorites.php").size(), 1);
        QTRY_COMPARE(overlaysShown(), 0);
    }

    void facebookLoginRefused()
    {
        BrowserAgent browser(BrowserAgent::Mode::Deny);
        auto login = openLoginOverlay();
        login->facebookButton()->sendActionsForControlEvents(Control::TouchUpInside);
        // Refused at the provider: the alert appears, nothing is stored and no third-party login
        // is posted.
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Could not connect to facebook, please try again later.") >= 0, 15000);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(login->view()));
        QCOMPARE(overlaysShown(), 1);
        QVERIFY(stored(VelUserDefaultsKey::SessionID).isEmpty());
        QVERIFY(stored(VelUserDefaultsKey::FBUserName).isEmpty());
        QVERIFY(fresh("/tplogin.php").isEmpty());
    }

    void logout_data()
    {
        QTest::addColumn<bool>("facebook");
        QTest::newRow("credentials") << false;
        QTest::newRow("facebook") << true;
    }

    void logout()
    {
        QFETCH(bool, facebook);
        if (facebook)
            logInWithFacebook();
        else
            logInWithCredentials("demo", "demo");
        const QString session = stored(VelUserDefaultsKey::SessionID);
        QVERIFY(!session.isEmpty());
        QTRY_COMPARE(overlaysShown(), 0);
        // Set to favorites so the logout can be seen returning it to channels.
        root->mode = VelLoadMode::Favorites;

        bar()->topBarView()->loginButton()->sendActionsForControlEvents(Control::TouchUpInside);
        const int confirm = alertIndex("Do you wish to logout?");
        QVERIFY(confirm >= 0);
        QCOMPARE(alerts->shown.at(confirm).spec.cancelButtonTitle, QStringLiteral("NO"));
        QCOMPARE(alerts->shown.at(confirm).spec.otherButtonTitle, QStringLiteral("YES"));
        QCOMPARE(overlaysShown(), 0);
        // Button 1 is YES.
        alerts->tap(confirm, 1);

        QVERIFY(stored(VelUserDefaultsKey::SessionID).isEmpty());
        QVERIFY(stored(VelUserDefaultsKey::VelmoUsername).isEmpty());
        QVERIFY(stored(VelUserDefaultsKey::FBUserName).isEmpty());
        // Logout keeps the Facebook user id and clears only the name.
        QCOMPARE(stored(VelUserDefaultsKey::FBUID), facebook ? QStringLiteral("100001234567") : QString());
        QVERIFY(VelAppGlobals::sharedAppGlobals().mFavoritesArray()->isEmpty());
        QCOMPARE(root->mode, VelLoadMode::Channels);
        QCOMPARE(bar()->topBarView()->loginButton()->currentTitle(), QStringLiteral("LOGIN"));
        QVERIFY(VelFaceBookManager::sharedManager().activeSession()->accessToken().isEmpty());
        if (hasSecretService()) {
            QVERIFY(!readSecret(VelUserDefaultsKey::VelmoPassword).has_value());
            QVERIFY(!readSecret(SocialSession::kTokenKey).has_value());
        }
        // The logout request may arrive after the local state is cleared, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(fresh("/logout.php").size(), 1, 10000);
        // The service ended the session: its favorites are no longer served.
        QByteArray answer;
        // Asks the service directly with the old session. A 200 whose body contains "fail" shows
        // the session was ended.
        const QString favorites = QStringLiteral("/getFavorites.php?appId=4&siteId=46&auth-token=%1&version=sv3.0&session-id=%2")
                                      .arg(service.setting(SettingKey::AccessToken), session);
        QCOMPARE(service.rawRequest("GET", favorites.toUtf8(), {}, &answer), 200);
        QVERIFY2(answer.contains("\"fail\""), answer.constData());
    }

    void favoritesNeedASession()
    {
        // With no session and no user name, the favorites button opens the overlay and loads
        // nothing.
        bar()->navigateToFavoriteScreen(bar()->topBarView()->favoritesButton());
        QCOMPARE(overlaysShown(), 1);
        QCOMPARE(root->favoritesLoads, 0);
        bar()->dismissLoginViewController();
        QTRY_COMPARE(overlaysShown(), 0);

        // A user name without a session: the favorites ask for a login, which a logged-in
        // user is not offered.
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("demo"), QLatin1String(VelUserDefaultsKey::VelmoUsername));
        bar()->navigateToFavoriteScreen(bar()->topBarView()->favoritesButton());
        QCOMPARE(overlaysShown(), 0);
        QVERIFY(alerts->shown.isEmpty());

        // With a non-empty session, the favorites button switches the root to favorites and starts
        // one load.
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("0123456789abcdef0123456789abcdef"),
                                                       QLatin1String(VelUserDefaultsKey::SessionID));
        bar()->navigateToFavoriteScreen(bar()->topBarView()->favoritesButton());
        QCOMPARE(root->mode, VelLoadMode::Favorites);
        QCOMPARE(root->favoritesLoads, 1);
    }

    void heartWhileLoggedOutAddsAfterLogin()
    {
        auto teaser = std::make_shared<RecipeTeaser>();
        teaser->mRecipeID = QStringLiteral("1001");
        teaser->mNodeID = QStringLiteral("401001");
        teaser->mTitle = QStringLiteral("fish tacos");
        VelRecipeThumbnail tile(QRectF(3, 0, 250, 180), teaser, root.get(), 0);
        tile.setMainContent(std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser}));
        tile.updateContentsWithRecipe();
        QVERIFY(tile.addToFavBtn());

        RememberedLogin::last().reset();
        // A heart tap while logged out opens the login instead of posting /addFavorite.php.
        tile.addToFavBtn()->sendActionsForControlEvents(Control::TouchUpInside);
        auto login = RememberedLogin::last().lock();
        QVERIFY(login);
        QCOMPARE(overlaysShown(), 1);
        QVERIFY(fresh("/addFavorite.php").isEmpty());

        submitCredentials(login.get(), "demo", "demo");
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Login successful!") >= 0, 15000);
        QVERIFY(fresh("/addFavorite.php").isEmpty()); // not before the tap
        login.reset();
        // Tapping the success alert's button lets the tile add its favorite. One /addFavorite.php
        // is posted with videoId taken from mNodeID (401001), and recipe 1001 then counts as a
        // favorite.
        alerts->tap(alertIndex("Login successful!"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Video added to Favorites!") >= 0, 15000);
        const QList<QJsonObject> adds = fresh("/addFavorite.php");
        QCOMPARE(adds.size(), 1);
        QCOMPARE(QUrlQuery(QUrl(adds.first().value("path").toString())).queryItemValue("videoId"), QStringLiteral("401001"));
        QVERIFY(VelAppGlobals::sharedAppGlobals().isFavorite("1001"));
    }

    // After the logins above: no password or token in any log line or in any file the
    // application may write (config, state, data, cache).
    void secretsStayOutOfFilesAndLogs()
    {
        // An empty string would match every line and file.
        secrets.removeAll(QString());
        secrets.removeAll(QStringLiteral("demo")); // also a user name, and stored as one
        QVERIFY(!secrets.isEmpty());
        for (const QString &line : std::as_const(capturedLogLines()))
            for (const QString &secret : std::as_const(secrets))
                QVERIFY2(!line.contains(secret), qPrintable(line));
        // Every file under the environment's directory, hidden ones included, searched for each
        // secret both raw and percent-encoded.
        QDirIterator files(env.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int scanned = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            ++scanned;
            for (const QString &secret : std::as_const(secrets)) {
                QVERIFY2(!content.contains(secret.toUtf8()), qPrintable(file.fileName()));
                QVERIFY2(!content.contains(QUrl::toPercentEncoding(secret)), qPrintable(file.fileName()));
            }
        }
        // At least one file must have been scanned, otherwise the search proves nothing.
        QVERIFY(scanned > 0);
        // Without a Secret Service the logins above worked for this run, and the log said
        // once that the password could not be kept.
        if (!hasSecretService())
            QCOMPARE(capturedLogLines().filter("could not store").size(), 1);
    }
};

QTEST_MAIN(TstLoginOverlay)
#include "tst_loginoverlay.moc"
