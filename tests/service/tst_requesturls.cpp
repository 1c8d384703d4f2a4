/*
 * Checks the request each network manager operation prepares, without an answer ever arriving.
 * initTestCase fixes every input the URLs are built from: hosts, tokens, configuration templates,
 * device values, the stored session and the bundle version. Each requests row calls one operation
 * on a new manager and compares the recorded request type, HTTP method, encoded URL and body. The
 * manager deletes itself once its connection fails. Further tests cover percent-encoding of
 * outside values and the static urlEncode and htmlEntityDecode helpers.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "service/VelEndpoints.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using Call = std::function<void(VelNetworkManager *)>;
// Lets the lambda type be a QTest data column.
Q_DECLARE_METATYPE(Call)

// Every request operation builds exactly the method, URL and body the service expects. Hosts
// point at closed loopback ports, so nothing leaves the machine.
class TstRequestUrls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // User defaults go to a file in the temporary directory, so the test writes nothing
        // outside it.
        UserDefaults::standardUserDefaults().setFileName(m_dir.filePath("defaults.ini"));
        auto &s = Settings::sharedSettings();
        // Each host gets its own loopback address, so the expected URLs show which host an
        // operation uses.
        s.setValue(SettingKey::RecordApiHost, "http://127.0.0.1:1");
        s.setValue(SettingKey::ContentApiHost, "http://127.0.0.2:1");
        s.setValue(SettingKey::StoreLookupHost, "http://127.0.0.3:1");
        s.setValue(SettingKey::AccessToken, "1234567");
        // A second token distinct from the access token shows which requests use it: the gallery
        // and food item rows.
        s.setValue(SettingKey::FoodDiaryToken, "7654321");
        // Placeholders are filled in order; %@ takes a string and %d a number, so row 5 expects
        // app=4&site=46&dev=<device>&token=1234567&v=sv3.0.
        VelEndpointSettings::setSharedConfiguration(QVariantMap{
            {"AppLoggerURL", "http://127.0.0.4:1/log?dev=%@&doc=%@&type=%@&label=%@"},
            {"CategoryMapperURL", "http://127.0.0.5:1/map?app=%d&site=%d&dev=%@&token=%d&v=%@"}});
        // With the vendor identifier unavailable, every row expects the stored identifierForVendor
        // value as the device id.
        Device::currentDevice().setVendorIdentifierAvailable(false);
        // Appears as platformVersion=12.1 in the launch-message URL.
        Device::currentDevice().setSystemVersion("12.1");
        UserDefaults::standardUserDefaults().setObject(kDevice, "identifierForVendor");
        // Used by the favourites list rows, whereas other session rows pass S1 explicitly.
        UserDefaults::standardUserDefaults().setObject("SESS1", "SessionID");
        // Appears as appVersion=7 in the launch-message URL.
        Bundle::mainBundle().setInfoValue("CFBundleVersion", "7");
    }

    void requests_data()
    {
        // Chooses the device idiom, which changes deviceType in the launch message and the
        // usage-log label.
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        const QString rec = "http://127.0.0.1:1", con = "http://127.0.0.2:1";
        const QString dev = kDevice;
        // Shortens QTest::newRow so rows can be chained with <<.
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        row("20 channels") << true << Call([](auto *m) { m->requestForChannelCategories(); }) << 20
            << QByteArray("GET") << rec + "/index.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&deviceId=" + dev << QByteArray();
        row("3 detail") << true << Call([](auto *m) { m->requestForRecipeDetail("812"); }) << 3
            << QByteArray("GET") << rec + "/recipeInfo.php?searchType=nid&appId=4&auth-token=1234567&nid=812&deviceId=" + dev << QByteArray();
        row("4 fav detail") << true << Call([](auto *m) { m->requestForFavRecipeDetail("812"); }) << 4
            << QByteArray("GET") << rec + "/recipeInfo.php?searchType=nid&appId=4&auth-token=1234567&nid=812&deviceId=" + dev << QByteArray();
        row("9 add favorite") << true << Call([](auto *m) { m->requestForFavoriteItemAdd("V9", "S1"); }) << 9
            << QByteArray("GET") << rec + "/addFavorite.php?appId=4&siteId=46&auth-token=1234567&session-id=S1&videoId=V9" << QByteArray();
        row("10 remove favorite") << true << Call([](auto *m) { m->requestForFavRecipeDeleteWithSessionID("S1", "V9"); }) << 10
            << QByteArray("GET") << rec + "/removeFavorite.php?appId=4&siteId=46&auth-token=1234567&session-id=S1&videoId=V9" << QByteArray();
        row("11 favorites") << true << Call([](auto *m) { m->requestForFavList(); }) << 11
            << QByteArray("GET") << rec + "/getFavorites.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&session-id=SESS1" << QByteArray();
        // A preset type other than the after-login one is overwritten with 11.
        row("11 favorites, other preset type") << true << Call([](auto *m) { m->mReqType = VelRequestType::RecipeDetails; m->requestForFavList(); }) << 11
            << QByteArray("GET") << rec + "/getFavorites.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&session-id=SESS1" << QByteArray();
        row("29 favorites after login") << true << Call([](auto *m) { m->mReqType = VelRequestType::FavoriteListAfterLogin; m->requestForFavList(); }) << 29
            << QByteArray("GET") << rec + "/getFavorites.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&session-id=SESS1" << QByteArray();
        row("28 logout") << true << Call([](auto *m) { m->requestForLogOut("S1"); }) << 28
            << QByteArray("POST") << rec + "/logout.php?appId=4&siteId=46&auth-token=1234567&session-id=S1" << QByteArray();
        // The form goes into the body exactly as given; the space is not encoded there.
        row("23 login") << true << Call([](auto *m) { m->requestForVelmoLoginWithURL("user=bob&pass=p w"); }) << 23
            << QByteArray("POST") << rec + "/login.php?appId=4&siteId=46&auth-token=1234567&deviceId=" + dev << QByteArray("user=bob&pass=p w");
        // The body is the UTF-8 bytes of the form, so the non-ASCII letter becomes two bytes.
        row("21 facebook login") << true << Call([](auto *m) { m->requestForSessionIDwithFbID("id=42&service=facebook&email=a@b.c&username=Zoë"); }) << 21
            << QByteArray("POST") << rec + "/tplogin.php?appId=4&siteId=46&auth-token=1234567&deviceId=" + dev
            << QByteArray("id=42&service=facebook&email=a@b.c&username=Zo\xc3\xab");
        row("30 launch message tablet") << true << Call([](auto *m) { m->mReqType = VelRequestType::InitialLaunchAlert; m->initialLaunchAlertRequest(); }) << 30
            << QByteArray("GET") << rec + "/action.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&deviceId=" + dev
               + "&platform=ios&deviceType=tablet&platformVersion=12.1&appVersion=7&appName=Brantell&bundleId=org.brantell.Brantell" << QByteArray();
        row("30 launch message phone") << false << Call([](auto *m) { m->mReqType = VelRequestType::InitialLaunchAlert; m->initialLaunchAlertRequest(); }) << 30
            << QByteArray("GET") << rec + "/action.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&deviceId=" + dev
               + "&platform=ios&deviceType=phone&platformVersion=12.1&appVersion=7&appName=Brantell&bundleId=org.brantell.Brantell" << QByteArray();
        // Search takes a complete URL; only the space in the keys is encoded.
        row("2 search") << true << Call([](auto *m) { m->requestToSearch("http://127.0.0.1:1/recipes.php?searchType=search&keys=chicken soup&appId=4&siteId=46&auth-token=1234567"); }) << 2
            << QByteArray("GET") << rec + "/recipes.php?searchType=search&keys=chicken%20soup&appId=4&siteId=46&auth-token=1234567" << QByteArray();
        row("0 teasers") << true << Call([](auto *m) { m->requestForRecipeTeasers("cake", 2); }) << 0
            << QByteArray("GET") << con + "/4.0/search?query=cake&max-results=20&start-index=2&type=recipe&auth-token=1234567&filters=uid:164246&site-id=46" << QByteArray();
        row("7 like remove") << true << Call([](auto *m) { m->requestForRecipeLikeRemove("55"); }) << 7
            << QByteArray("GET") << con + "/1.0/like/remove?&id=55&auth-token=1234567&uid=" + dev << QByteArray();
        // The session goes into the path rather than the query.
        row("22 session validation") << true << Call([](auto *m) { m->requestForSessionIDValidation("S1"); }) << 22
            << QByteArray("GET") << con + "/1.0/auth/S1" << QByteArray();
        row("24 ads") << true << Call([](auto *m) { m->requestForAdsInfo(); }) << 24
            << QByteArray("GET") << con + "/1.0/ads" << QByteArray();
        row("13 gallery") << true << Call([](auto *m) { m->requestForFoodImageGallery("G1"); }) << 13
            << QByteArray("GET") << con + "/2.0/pic/list?auth-token=7654321&sid=G1" << QByteArray();
        row("14 food item") << true << Call([](auto *m) { m->requestFoodItemDetail("I1"); }) << 14
            << QByteArray("GET") << con + "/2.0/pic/doc_info?auth-token=7654321&id=I1" << QByteArray();
        // The URL given is used as is, apart from encoding the space.
        row("1 channel teaser") << true << Call([](auto *m) { m->requestForChannelTeaser("http://127.0.0.1:1/c?n=a b"); }) << 1
            << QByteArray("GET") << rec + "/c?n=a%20b" << QByteArray();
        row("19 spinner") << true << Call([](auto *m) { m->requestForSpinnerCategories("http://127.0.0.1:1/s?x=1"); }) << 19
            << QByteArray("GET") << rec + "/s?x=1" << QByteArray();
        row("16 delete food item") << true << Call([](auto *m) { m->requestDeleteFoodItem("http://127.0.0.1:1/d?id=3"); }) << 16
            << QByteArray("GET") << rec + "/d?id=3" << QByteArray();
        row("5 categories") << true << Call([](auto *m) { m->requestForSearchCategory(); }) << 5
            << QByteArray("GET") << "http://127.0.0.5:1/map?app=4&site=46&dev=" + dev + "&token=1234567&v=sv3.0" << QByteArray();
        // Uses the store lookup host with the id passed in, and no token.
        row("25 store lookup") << true << Call([](auto *m) { m->getAppInfo("123456789"); }) << 25
            << QByteArray("GET") << "http://127.0.0.3:1/lookup?id=123456789" << QByteArray();
        // The label prefix depends on the idiom; the phone row below expects a different one.
        row("26 usage log tablet") << true << Call([](auto *m) { m->appLoggerWithDocID("N7", "recipe"); }) << 26
            << QByteArray("GET") << "http://127.0.0.4:1/log?dev=" + dev + "&doc=N7&type=recipe&label=ipad-Brantell" << QByteArray();
        row("26 usage log phone") << false << Call([](auto *m) { m->appLoggerWithDocID("N7", "recipe"); }) << 26
            << QByteArray("GET") << "http://127.0.0.4:1/log?dev=" + dev + "&doc=N7&type=recipe&label=iphone-Brantell" << QByteArray();
    }
    void requests()
    {
        QFETCH(bool, tablet);
        QFETCH(Call, call);
        QFETCH(int, type);
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        // Set per row and reset below, so other tests see the tablet idiom.
        Device::currentDevice().setUserInterfaceIdiom(tablet ? Device::Idiom::Tablet
                                                             : Device::Idiom::Phone);
        // QPointer turns null when the manager deletes itself, so the test never deletes it.
        QPointer<VelNetworkManager> m = new VelNetworkManager;
        call(m);
        QCOMPARE(int(m->mReqType), type);
        QCOMPARE(m->mURLrequest.httpMethod, method);
        // toEncoded gives the percent-encoded form, compared as text with the expected URL.
        QCOMPARE(QString::fromUtf8(m->mURLrequest.url.toEncoded()), url);
        QCOMPARE(m->mURLrequest.httpBody, body);
        // The manager lives until its (refused) connection is handled, then goes away.
        QTRY_VERIFY(m.isNull());
        // Reset after the wait so rows and later tests all start from the tablet idiom.
        Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Tablet);
    }

    // Values from outside go into queries percent-encoded, so they cannot add parameters; a
    // bundle name with a space no longer breaks the launch-message request.
    void outsideValuesCannotChangeTheQuery()
    {
        // The space in the bundle name must come out as %20.
        Bundle::mainBundle().setInfoValue("CFBundleName", "My App");
        QPointer<VelNetworkManager> m = new VelNetworkManager;
        m->mReqType = VelRequestType::InitialLaunchAlert;
        m->initialLaunchAlertRequest();
        QVERIFY(m->mURLrequest.url.isValid());
        QVERIFY(m->mURLrequest.url.toEncoded().contains("&appName=My%20App&"));
        // Restores the bundle name that other requests build into their URLs.
        Bundle::mainBundle().setInfoValue("CFBundleName", "Brantell");

        QPointer<VelNetworkManager> f = new VelNetworkManager;
        // The & and = in the node id are encoded, so no second siteId parameter is formed.
        f->requestForFavoriteItemAdd("1&siteId=99", "S1");
        QVERIFY(f->mURLrequest.url.toEncoded().endsWith("videoId=1%26siteId%3D99"));
        // Both managers have to finish and go away before the test ends.
        QTRY_VERIFY(m.isNull() && f.isNull());
    }

    void urlEncode_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Hex digits are lowercase, so + becomes %2b.
        QTest::newRow("space and plus") << "a b+c" << "a%20b%2bc";
        // A percent sign is itself encoded, so already-encoded input is encoded again.
        QTest::newRow("already encoded") << "%20" << "%2520";
        // Letters, digits and :/?=&,;_-. pass unchanged, so a whole URL survives encoding.
        QTest::newRow("passes") << "http://h/p.php?a=1&b=x,y;z_-." << "http://h/p.php?a=1&b=x,y;z_-.";
        QTest::newRow("hash and quote") << "#\"<>" << "%23%22%3c%3e";
        QTest::newRow("empty") << "" << "";
    }
    void urlEncode()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(VelNetworkManager::urlEncode(in), out);
    }
    // A null string stays null, unlike the empty row, which gives an empty string.
    void urlEncodeAbsent() { QVERIFY(VelNetworkManager::urlEncode(QString()).isNull()); }

    void htmlEntityDecode()
    {
        // The XML declaration and &#13; are dropped; "&amp;lt;" first becomes "&lt;" and then "<".
        QCOMPARE(VelNetworkManager::htmlEntityDecode(
                     "<?xml version='1.0' encoding='utf-8'?>&quot;a&apos;b&amp;lt;&#13;&gt;"),
                 QStringLiteral("\"a'b<>")); // replacements run in order: &amp; before &lt;
    }

private:
    // A fixed vendor identifier, so every expected URL has a known deviceId.
    static constexpr const char *kDevice = "11111111-2222-3333-4444-555555555555";
    // Lives as long as the test object, so the defaults file remains for all tests.
    QTemporaryDir m_dir;
};

// Runs with a QCoreApplication, since no test here needs a GUI.
QTEST_GUILESS_MAIN(TstRequestUrls)
#include "tst_requesturls.moc"
