/*
 * Runs the network manager against the loopback demo service and checks, per request, three
 * results: what reaches a recording screen acting as delegate, which service notifications are
 * posted and whether an alert is shown. Each test hands a lambda to send, which builds a manager,
 * lets the lambda start one request and waits for the manager to finish. Results pile up in
 * screen.calls in call order, so later indices belong to later sends within one test. Faults set
 * with setFault change status, body or connection for one path and are cleared before each test.
 * Tests that repoint shared settings or configuration restore them afterwards.
 */
#include "app/ConfigurationFile.h"
#include "app/VelAppGlobals.h"
#include "service/VelServiceNotifications.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "service/VelNetworkManager.h"
#include "support/DemoService.h"
#include "support/TestEnvironment.h"
#include "support/RecordingAlertPresenter.h"
#include "service/ServiceNotifications.h"
#include "support/NotificationRecorder.h"
#include "support/RecordingScreen.h"

#include <QtTest>

namespace {

using Send = std::function<void(VelNetworkManager *)>;

} // namespace

// Registers the lambda type so it can be a QTest data column.
Q_DECLARE_METATYPE(Send)

// The request manager against the demo service over loopback: how each answer reaches the
// screen, and how failures are reported.
class TstNetworkManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_env.ready(), qPrintable(m_env.errorString()));
    }
    // Removes faults a previous test injected, so every test starts from normal answers.
    void init() { m_service.clearFaults(); }

    // Sends one request and waits until the manager has handled it and gone away.
    void send(const Send &call, RecordingScreen *screen) { QVERIFY(screen->send(call, 15000)); }

    // Keys go in raw, as a caller would pass them; the manager must encode them, which the round
    // trip checks with a space.
    QString searchUrl(const QString &keys)
    {
        return Settings::sharedSettings().value(SettingKey::RecordApiHost)
               + "/recipes.php?searchType=search&keys=" + keys + "&appId=4&siteId=46&auth-token="
               + Settings::sharedSettings().value(SettingKey::AccessToken);
    }

    void channelListHandsOverItsAdSettings()
    {
        RecordingScreen screen;
        send([](auto *m) { m->requestForChannelCategories(); }, &screen);
        QCOMPARE(screen.calls.size(), 1);
        QVERIFY(screen.calls[0].ok);
        // The type code equals the one the row names and the URL test give for the channel
        // request.
        QCOMPARE(screen.calls[0].type, 20);
        const QVariantList channels = screen.calls[0].data.toList();
        QVERIFY(channels.size() >= 4);
        QVERIFY(!channels[0].toMap().value("ChannelName").toString().isEmpty());
        // Channel URLs point back at the loopback demo service rather than a remote host.
        QVERIFY(channels[0].toMap().value("ChannelURL").toString().startsWith("http://127.0.0.1:"));
        // Exactly one set of ad settings is handed over, complete and with the values the demo
        // service serves.
        QCOMPARE(screen.adSettings.size(), 1);
        const AdSettings &ads = screen.adSettings[0];
        QVERIFY(ads.complete);
        QCOMPARE(ads.activation, true);
        QCOMPARE(ads.interval, 3);
        QVERIFY(!ads.serverUrl.value_or(QString()).isEmpty());
        // One logged request shows the manager neither retried nor repeated the call.
        QCOMPARE(m_service.requests("/index.php").size(), 1);
    }

    // Chains calls that depend on each other: search, detail of the first hit, login, add
    // favourite, list, list after login, logout, then add and remove with the stale session.
    void searchDetailAndFavoritesRoundTrip()
    {
        RecordingScreen screen;
        send([&](auto *m) { m->requestToSearch(searchUrl("chicken soup")); }, &screen);
        QCOMPARE(screen.calls.size(), 1);
        QCOMPARE(screen.calls[0].type, 2);
        const auto results = screen.calls[0].data.value<RecipeTeaserList>();
        QVERIFY(!results.isEmpty());
        // The space in "chicken soup" reaches the service percent-encoded.
        QVERIFY(m_service.requests().last().value("path").toString().contains("keys=chicken%20soup"));
        const RecipeTeaserPtr teaser = results.first();

        send([&](auto *m) { m->requestForRecipeDetail(teaser->mRecipeID); }, &screen);
        QCOMPARE(screen.calls[1].type, 3);
        const auto detail = screen.calls[1].data.value<RecipeDetailPtr>();
        QVERIFY(detail);
        QVERIFY(!detail->mTitle.isEmpty());

        send([](auto *m) { m->requestForVelmoLoginWithURL("user=demo&pass=demo"); }, &screen);
        QCOMPARE(screen.calls[2].type, 23);
        const QString session = screen.calls[2].data.toString();
        QVERIFY(!session.isEmpty());
        // Stored so requestForFavList, which reads the session from user defaults, uses this
        // login.
        UserDefaults::standardUserDefaults().setObject(session, "SessionID");

        send([&](auto *m) { m->requestForFavoriteItemAdd(teaser->mNodeID, session); }, &screen);
        QVERIFY(screen.calls[3].ok);
        // A successful add carries no data to the delegate.
        QVERIFY(!screen.calls[3].data.isValid());

        send([](auto *m) { m->requestForFavList(); }, &screen);
        QCOMPARE(screen.calls[4].type, 11);
        auto favorites = screen.calls[4].data.value<RecipeTeaserList>();
        // The list holds only the recipe just added, identified by recipe ID.
        QCOMPARE(favorites.size(), 1);
        QCOMPARE(favorites[0]->mRecipeID, teaser->mRecipeID);

        // After a login the screen asks for type 29; the answer still comes to the delegate.
        NotificationRecorder posted({VelNotification::FavListDone, VelNotification::FavListFailed});
        // The type is preset before the call; requestForFavList keeps it only for this value, as
        // the URL test shows.
        send([](auto *m) { m->mReqType = VelRequestType::FavoriteListAfterLogin; m->requestForFavList(); }, &screen);
        QCOMPARE(screen.calls[5].type, 29);
        QCOMPARE(screen.calls[5].data.value<RecipeTeaserList>().size(), 1);
        // Neither the done nor the failed list notification is posted for this type.
        QVERIFY(posted.received.isEmpty());

        // Logout invalidates the session at the service, which the next two calls rely on.
        send([&](auto *m) { m->requestForLogOut(session); }, &screen);
        QVERIFY(screen.calls[6].ok);
        QCOMPARE(screen.calls[6].type, 28);

        // The service now refuses the old session inside a 200 answer: that is a failure.
        send([&](auto *m) { m->requestForFavoriteItemAdd(teaser->mNodeID, session); }, &screen);
        // A failure for an add carries the service's message, not an empty string.
        QVERIFY(!screen.calls[7].ok);
        QCOMPARE(screen.calls[7].type, 9);
        QVERIFY(!screen.calls[7].message.isEmpty());
        send([&](auto *m) { m->requestForFavRecipeDeleteWithSessionID(session, teaser->mNodeID); },
             &screen);
        QVERIFY(!screen.calls[8].ok);
        QCOMPARE(screen.calls[8].type, 10);
        // Removed so later tests do not find a logged-out session in the defaults.
        UserDefaults::standardUserDefaults().removeObjectForKey("SessionID");

        // Nothing a request logged carries the session in the clear.
        for (const QJsonObject &r : m_service.requests("/addFavorite.php"))
            QVERIFY(!r.value("path").toString().contains(session));
    }

    // Both the launch message and the store lookup report through notifications with userInfo, not
    // through delegate data.
    void launchMessageAndStoreLookup()
    {
        NotificationRecorder posted({VelNotification::InitialAlertUrlDone, VelNotification::InitialAlertUrlFailed,
                       VelNotification::AppInfoDone});
        RecordingScreen screen;
        // With status "Yes" the done notification carries the data object's fields as userInfo.
        QVERIFY(m_service.setLaunchMessage(QJsonObject{
            {"status", "Yes"},
            {"data", QJsonObject{{"messageDetail", "Crème brûlée week!"}, {"actionButtonTitle", "Go"}}}}));
        send([](auto *m) { m->mReqType = VelRequestType::InitialLaunchAlert; m->initialLaunchAlertRequest(); }, &screen);
        QCOMPARE(posted.names(), QStringList{VelNotification::InitialAlertUrlDone});
        QCOMPARE(posted.received[0].userInfo->value("messageDetail").toString(),
                 QStringLiteral("Crème brûlée week!"));
        // With status "No" the failed notification is posted without userInfo.
        QVERIFY(m_service.setLaunchMessage(QJsonObject{{"status", "No"}}));
        send([](auto *m) { m->mReqType = VelRequestType::InitialLaunchAlert; m->initialLaunchAlertRequest(); }, &screen);
        QCOMPARE(posted.received[1].name, QString(VelNotification::InitialAlertUrlFailed));
        QVERIFY(!posted.received[1].userInfo);

        QVERIFY(m_service.setStoreVersion("1.10"));
        send([](auto *m) { m->getAppInfo(Settings::sharedSettings().value(SettingKey::StoreAppId)); },
             &screen);
        QCOMPARE(posted.received[2].name, QString(VelNotification::AppInfoDone));
        // userInfo holds the lookup answer; the version is read from the first entry of its
        // results list.
        QCOMPARE(posted.received[2].userInfo->value("results").toList().value(0).toMap().value("version"),
                 QVariant("1.10"));
        // every one of them also reached the delegate as a success without data
        QCOMPARE(screen.calls.size(), 3);
        for (const auto &c : screen.calls)
            QVERIFY(c.ok && !c.data.isValid());
    }

    // A teaser list the service refuses inside a 200 answer (an expired session) is a failure
    // with the service's reason, not an empty list.
    void refusedTeaserListsFail_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Send>("call");
        QTest::addColumn<int>("type");
        QTest::newRow("11 favorites") << "/getFavorites.php" << Send([](auto *m) { m->requestForFavList(); }) << 11;
        QTest::newRow("29 favorites after login") << "/getFavorites.php"
            << Send([](auto *m) { m->mReqType = VelRequestType::FavoriteListAfterLogin; m->requestForFavList(); }) << 29;
        QTest::newRow("2 search") << "/recipes.php" << Send([this](auto *m) { m->requestToSearch(searchUrl("soup")); }) << 2;
    }
    // The fault keeps status 200 but swaps the body for a refusal, so only the body tells success
    // from failure.
    void refusedTeaserListsFail()
    {
        QFETCH(QString, path);
        QFETCH(Send, call);
        QFETCH(int, type);
        DemoService::Fault fault;
        fault.path = path;
        fault.status = 200;
        fault.replaceBody = true;
        fault.body = R"({"status":"fail","data":{"code":"12","description":"Session expired"},"results":[]})";
        QVERIFY(m_service.setFault(fault));
        RecordingScreen screen;
        send(call, &screen);
        QCOMPARE(screen.calls.size(), 1);
        QVERIFY(!screen.calls[0].ok);
        QCOMPARE(screen.calls[0].type, type);
        // The message comes from the data object's description field.
        QCOMPARE(screen.calls[0].message, QString("Session expired"));
    }

    // A non-200 status on login gives a failed delegate call and nothing else.
    void non200CallsFailOnly()
    {
        DemoService::Fault fault;
        fault.path = "/login.php";
        fault.status = 404;
        QVERIFY(m_service.setFault(fault));
        NotificationRecorder posted(serviceNotifications());
        RecordingScreen screen;
        send([](auto *m) { m->requestForVelmoLoginWithURL("user=demo&pass=demo"); }, &screen);
        QCOMPARE(screen.calls.size(), 1);
        QVERIFY(!screen.calls[0].ok);
        QCOMPARE(screen.calls[0].type, 23);
        // Null rather than empty: unlike a refusal inside a 200 answer, there is no service text
        // to pass on.
        QVERIFY(screen.calls[0].message.isNull());
        QVERIFY(posted.received.isEmpty());
    }

    // Each row gives the call, the single notification expected (empty for none) and whether an
    // alert is expected; row names are request type codes.
    void connectionFailures_data()
    {
        QTest::addColumn<Send>("call");
        QTest::addColumn<QString>("notification"); // empty: nothing posted
        QTest::addColumn<bool>("alert");
        // Shortens QTest::newRow so rows can be chained with <<.
        auto row = [](const char *n) -> QTestData & { return QTest::newRow(n); };
        row("0") << Send([](auto *m) { m->requestForRecipeTeasers("x", 0); }) << VelNotification::RecipeTeasersFailed << false;
        row("1") << Send([](auto *m) { m->requestForChannelTeaser("http://127.0.0.1:1/c"); }) << VelNotification::ChannelTeasersFailed << false;
        row("2") << Send([](auto *m) { m->requestToSearch("http://127.0.0.1:1/recipes.php?keys=a"); }) << VelNotification::SearchRequestFailed << false;
        row("3") << Send([](auto *m) { m->requestForRecipeDetail("1"); }) << VelNotification::RecipeDetailFailed << false;
        row("4") << Send([](auto *m) { m->requestForFavRecipeDetail("1"); }) << VelNotification::FavRecipeDetailFailed << false;
        row("9") << Send([](auto *m) { m->requestForFavoriteItemAdd("1", "s"); }) << VelNotification::FavoriteAddFailed << false;
        row("10") << Send([](auto *m) { m->requestForFavRecipeDeleteWithSessionID("s", "1"); }) << VelNotification::FavRecipeDeleteFailed << false;
        row("11") << Send([](auto *m) { m->requestForFavList(); }) << VelNotification::FavListFailed << false;
        row("29") << Send([](auto *m) { m->mReqType = VelRequestType::FavoriteListAfterLogin; m->requestForFavList(); }) << VelNotification::FavListFailed << false;
        row("13") << Send([](auto *m) { m->requestForFoodImageGallery("1"); }) << VelNotification::ImageGalleryFailed << false;
        row("14") << Send([](auto *m) { m->requestFoodItemDetail("1"); }) << VelNotification::ItemDetailFailed << false;
        row("16") << Send([](auto *m) { m->requestDeleteFoodItem("http://127.0.0.1:1/d"); }) << VelNotification::ItemDeleteFailed << false;
        row("19") << Send([](auto *m) { m->requestForSpinnerCategories("http://127.0.0.1:1/s"); }) << VelNotification::SpinnerCategoriesDone << false;
        row("30") << Send([](auto *m) { m->mReqType = VelRequestType::InitialLaunchAlert; m->initialLaunchAlertRequest(); }) << VelNotification::InitialAlertUrlFailed << false;
        // The channel list is the only row expected to show an alert, and it posts no
        // notification.
        row("20") << Send([](auto *m) { m->requestForChannelCategories(); }) << QString() << true;
        row("23") << Send([](auto *m) { m->requestForVelmoLoginWithURL("user=a&pass=b"); }) << QString() << false;
        row("26") << Send([](auto *m) { m->appLoggerWithDocID("1", "recipe"); }) << QString() << false;
    }
    void connectionFailures()
    {
        QFETCH(Send, call);
        QFETCH(QString, notification);
        QFETCH(bool, alert);
        // Every host points at a closed port for this test.
        Settings saved = Settings::sharedSettings();
        // Both hosts point at port 1 on loopback, so every connection is refused.
        for (const char *key : {SettingKey::RecordApiHost, SettingKey::ContentApiHost})
            Settings::sharedSettings().setValue(key, "http://127.0.0.1:1");
        // The usage logger URL is taken from the configuration dictionary, so it is repointed as
        // well.
        VelAppGlobals::sharedAppGlobals().setMConfigDict(
            {{"AppLoggerURL", "http://127.0.0.1:1/log?%@%@%@%@"}});
        RecordingAlertPresenter alerts;
        NotificationRecorder posted(serviceNotifications());
        RecordingScreen screen;
        send(call, &screen);
        // Restored before any check, so a failing check, which returns early, cannot leave the
        // hosts repointed for later tests.
        Settings::sharedSettings() = saved;
        // The configuration is reloaded from the bundled plist instead of being saved beforehand.
        VelAppGlobals::sharedAppGlobals().setMConfigDict(ConfigurationFile::load(
            Bundle::mainBundle().resourcePath() + "/ConfigurationFile.plist"));

        // A connection failure never reaches the delegate, not even as a failure.
        QVERIFY(screen.calls.isEmpty());
        QCOMPARE(posted.names(), notification.isEmpty() ? QStringList() : QStringList{notification});
        // Posted notifications carry neither userInfo nor a sender object.
        for (const auto &n : posted.received)
            QVERIFY(!n.userInfo && n.object.isNull());
        // Only the alert's title, message and cancel button text are checked, against fixed
        // strings.
        QCOMPARE(alerts.shown.size(), alert ? 1 : 0);
        if (alert) {
            QCOMPARE(alerts.shown[0].spec.title, QStringLiteral("Brantell"));
            QCOMPARE(alerts.shown[0].spec.message, QStringLiteral("Unable to connect Server!"));
            QCOMPARE(alerts.shown[0].spec.cancelButtonTitle, QStringLiteral("OK"));
        }
    }

    // A connection closed mid-request is treated exactly like a refused one.
    void droppedConnectionIsAConnectionFailure()
    {
        DemoService::Fault fault;
        fault.path = "/getFavorites.php";
        fault.drop = true;
        QVERIFY(m_service.setFault(fault));
        NotificationRecorder posted(serviceNotifications());
        RecordingScreen screen;
        send([](auto *m) { m->requestForFavList(); }, &screen);
        QVERIFY(screen.calls.isEmpty());
        QCOMPARE(posted.names(), QStringList{VelNotification::FavListFailed});
    }

    // An empty notification means the row must post nothing.
    void malformedBodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Send>("call");
        QTest::addColumn<QString>("notification");
        auto row = [](const char *n) -> QTestData & { return QTest::newRow(n); };
        row("20 channels") << "/index.php" << Send([](auto *m) { m->requestForChannelCategories(); }) << QString();
        row("3 detail") << "/recipeInfo.php" << Send([](auto *m) { m->requestForRecipeDetail("1"); }) << QString();
        row("11 favorites") << "/getFavorites.php" << Send([](auto *m) { m->requestForFavList(); }) << QString();
        row("23 login") << "/login.php" << Send([](auto *m) { m->requestForVelmoLoginWithURL("user=demo&pass=demo"); }) << QString();
        row("30 launch") << "/action.php" << Send([](auto *m) { m->mReqType = VelRequestType::InitialLaunchAlert; m->initialLaunchAlertRequest(); }) << VelNotification::InitialAlertUrlFailed;
        row("13 gallery") << "/2.0/pic/list" << Send([](auto *m) { m->requestForFoodImageGallery("1"); }) << VelNotification::ImageGalleryFailed;
    }
    // Truncated JSON with status 200 still reaches the delegate as one success, with empty
    // content.
    void malformedBodies()
    {
        QFETCH(QString, path);
        QFETCH(Send, call);
        QFETCH(QString, notification);
        DemoService::Fault fault;
        fault.path = path;
        fault.status = 200;
        fault.replaceBody = true;
        // The body stops inside an array, so it cannot be parsed.
        fault.body = "{\"status\": \"ok\", \"channels\": [";
        QVERIFY(m_service.setFault(fault));
        NotificationRecorder posted(serviceNotifications());
        RecordingScreen screen;
        send(call, &screen);
        QCOMPARE(screen.calls.size(), 1);
        QVERIFY(screen.calls[0].ok);
        QCOMPARE(posted.names(), notification.isEmpty() ? QStringList() : QStringList{notification});
        QVERIFY(screen.adSettings.isEmpty());
        const QVariant data = screen.calls[0].data;
        // Each row yields a different data type, so each check applies only to data of its own
        // type.
        if (data.canConvert<RecipeTeaserList>())
            QVERIFY(data.value<RecipeTeaserList>().isEmpty());
        if (data.canConvert<RecipeDetailPtr>())
            QVERIFY(data.value<RecipeDetailPtr>()->mTitle.isEmpty());
        // The channel request hands over an empty list and, from the check above, no ad settings.
        if (path == "/index.php")
            QCOMPARE(data.toList().size(), 0);
    }

private:
    // Declared before m_service so the reference below binds to a constructed environment.
    TestEnvironment m_env;
    DemoService &m_service = m_env.service;
};

QTEST_MAIN(TstNetworkManager)
#include "tst_networkmanager.moc"
