// The demo service's record, content and browse answers, driven over HTTP as the client does.

#include "Fetch.h"
#include "support/DemoService.h"

#include "platform/foundation/Settings.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <numeric>

namespace {
// Device id sent as deviceId wherever the service asks for one; the "no device id" row shows that
// leaving it out is answered 400.
const QString kDevice = QStringLiteral("D3B07384-D113-4EC6-A4C3-1A2B3C4D5E6F");

// True only when the file opened and every byte was written; builds the catalogue files in
// temporary folders.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
} // namespace

// Each slot drives the shared DemoService started in initTestCase over real HTTP through m_net.
// The helpers build the fixed query, walk the channel tree to a subcategory URL and log in. Every
// slot ending in _data fills the QFETCH columns of the slot with the same stem.
class TestDemoServiceApi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void channelListCarriesChannelsAndAdKeys();
    void fixedParametersAreChecked_data();
    void fixedParametersAreChecked();
    void subcategoryPagesComeTwentyAtATime_data();
    void subcategoryPagesComeTwentyAtATime();
    void malformedPagingIsRefused_data();
    void malformedPagingIsRefused();
    void teaserEdgeCasesReachTheClientAsSent();
    void recipeDetailsKeepMissingAndNullFields();
    void login_data();
    void login();
    void favoritesBelongToTheSessionUntilLogout();
    void socialLoginNeedsTheUsersOwnToken_data();
    void socialLoginNeedsTheUsersOwnToken();
    void search_data();
    void search();
    void contentSearchCountsStartIndexInPages();
    void filterCategoriesAnswerTheConfiguredFormat();
    void launchMessageAndStoreVersionFollowTheAdminApi();
    void anotherCatalogueIsServed();
    void brokenCatalogueKeepsTheServiceFromStarting_data();
    void brokenCatalogueKeepsTheServiceFromStarting();

private:
    QString fixed() const;
    QJsonObject channelList();
    QString subcategoryUrl(const QString &channel, const QString &subcategory);
    QString login(const QString &user, const QString &password, int *status = nullptr);
    QUrl favoritesUrl(const QString &sessionId) const;
    QString socialAccessToken(const QString &user);

    // Started once for every slot; tests that need another catalogue start a local DemoService of
    // their own.
    std::unique_ptr<DemoService> m_service;
    QNetworkAccessManager m_net;
    // Read once from the service settings; every later query string embeds it.
    QString m_token;
};

void TestDemoServiceApi::initTestCase()
{
    m_service = std::make_unique<DemoService>();
    // On failure the whole run stops here and reports the service's own error string.
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    m_token = m_service->setting(SettingKey::AccessToken);
    // The "wrong token" row sends another seven-digit value and expects 403, so only this exact
    // token passes.
    QCOMPARE(m_token.size(), 7);
}

// The appId, siteId and auth-token triple that the endpoints check; it uses m_token, so it is
// valid only after initTestCase.
QString TestDemoServiceApi::fixed() const
{
    return QStringLiteral("appId=4&siteId=46&auth-token=%1").arg(m_token);
}

// Gives an empty object on any status other than 200, so callers that iterate its channels just
// see an empty array.
QJsonObject TestDemoServiceApi::channelList()
{
    const Answer answer = fetch(m_net, m_service->url(QStringLiteral("/index.php?%1&version=sv3.0&deviceId=%2")
                                                           .arg(fixed(), kDevice)));
    return answer.status == 200 ? answer.json() : QJsonObject();
}

// Two lookups: find the channel by display name in the top list, fetch that channel's url, then
// return the url of the first entry with the wanted name. Returns an empty string when either name
// is missing, which callers catch with QVERIFY or later status checks.
QString TestDemoServiceApi::subcategoryUrl(const QString &channel, const QString &subcategory)
{
    for (const QJsonValue &entry : channelList().value(QLatin1String("channels")).toArray()) {
        if (entry.toObject().value(QLatin1String("name")).toString() != channel)
            continue;
        // A channel's url answers with its own "channels" array, which here lists the
        // subcategories.
        const Answer list = fetch(m_net, QUrl(entry.toObject().value(QLatin1String("url")).toString()));
        for (const QJsonValue &sub : list.json().value(QLatin1String("channels")).toArray()) {
            if (sub.toObject().value(QLatin1String("name")).toString() == subcategory)
                return sub.toObject().value(QLatin1String("url")).toString();
        }
    }
    return {};
}

void TestDemoServiceApi::channelListCarriesChannelsAndAdKeys()
{
    const QJsonObject answer = channelList();
    const QJsonArray channels = answer.value(QLatin1String("channels")).toArray();
    QVERIFY(channels.size() >= 4);
    for (const QJsonValue &channel : channels) {
        QVERIFY(!channel.toObject().value(QLatin1String("name")).toString().isEmpty());
        QVERIFY(QUrl(channel.toObject().value(QLatin1String("url")).toString()).isValid());
    }
    // The switches and texts travel as JSON strings; the ad server is an absolute address.
    for (const char *key : {"type", "adActivation", "adInterval", "adProbability", "adServerUrl",
                            "adDomainId", "showvideoinfo", "showadvancedsearch"})
        QVERIFY2(answer.value(QLatin1String(key)).isString(), key);
    // Checked as a string prefix, so the ad server must be on this service's scheme, host and
    // port.
    QVERIFY(answer.value(QLatin1String("adServerUrl")).toString().startsWith(m_service->baseUrl().toString()));
}

void TestDemoServiceApi::fixedParametersAreChecked_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    const QString device = QStringLiteral("&deviceId=") + kDevice;
    // %T marks where the real token goes; the test slot puts m_token in before sending.
    QTest::newRow("all right") << QStringLiteral("appId=4&siteId=46&auth-token=%T&version=sv3.0") + device << 200;
    // Token problems are answered 403, while every other bad fixed parameter below is answered
    // 400.
    QTest::newRow("wrong token") << QStringLiteral("appId=4&siteId=46&auth-token=1234567&version=sv3.0") + device << 403;
    QTest::newRow("no token") << QStringLiteral("appId=4&siteId=46&version=sv3.0") + device << 403;
    QTest::newRow("wrong app id") << QStringLiteral("appId=5&siteId=46&auth-token=%T&version=sv3.0") + device << 400;
    QTest::newRow("wrong version") << QStringLiteral("appId=4&siteId=46&auth-token=%T&version=sv2.0") + device << 400;
    QTest::newRow("no device id") << QStringLiteral("appId=4&siteId=46&auth-token=%T&version=sv3.0") << 400;
}

void TestDemoServiceApi::fixedParametersAreChecked()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    // replace changes the fetched copy of the row, not the data table.
    const Answer answer = fetch(m_net, m_service->url(QStringLiteral("/index.php?") + query.replace(QLatin1String("%T"), m_token)));
    QCOMPARE(answer.status, status);
    // Refusals still carry a JSON body whose status is "fail".
    if (status != 200)
        QCOMPARE(answer.json().value(QLatin1String("status")).toString(), QStringLiteral("fail"));
}

void TestDemoServiceApi::subcategoryPagesComeTwentyAtATime_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("subcategory");
    QTest::addColumn<QList<int>>("pageSizes");
    // Each row is named after the subcategory's teaser count and lists the page lengths expected
    // in order; for 45 that is 20, 20, 5.
    QTest::newRow("45") << "Quick & Easy" << "Weeknight Dinners" << QList<int>{20, 20, 5};
    QTest::newRow("19") << "Quick & Easy" << "Five Ingredients" << QList<int>{19};
    // Exactly 20 needs a second, empty page, because a full page never ends the row.
    QTest::newRow("20") << "Quick & Easy" << "Breakfast" << QList<int>{20, 0};
    QTest::newRow("5") << "Quick & Easy" << "Kitchen Oddities" << QList<int>{5};
    QTest::newRow("100") << "Desserts" << QString::fromUtf8("Crème Brûlée & Co.") << QList<int>{20, 20, 20, 20, 20, 0};
    QTest::newRow("0") << "Desserts" << "Frozen Treats" << QList<int>{0};
}

void TestDemoServiceApi::subcategoryPagesComeTwentyAtATime()
{
    QFETCH(QString, channel);
    QFETCH(QString, subcategory);
    QFETCH(QList<int>, pageSizes);
    const QString url = subcategoryUrl(channel, subcategory);
    QVERIFY(!url.isEmpty());
    // The browse screen's rule: start-index counts pages; a page of fewer than 20 ends the row.
    QList<int> sizes;
    QSet<QString> ids;
    // Overwritten on every page, so it ends up as the last page's count, which must match the
    // distinct ids gathered.
    int total = -1;
    // Goes on while the last page was full. For 45 teasers, pages 0, 1 and 2 return 20, 20 and 5,
    // and 5 < 20 stops the loop.
    for (int page = 0; sizes.isEmpty() || sizes.last() >= 20; ++page) {
        // start-index is a page number, so page 2 here asks for teasers 40 to 59.
        const Answer answer = fetch(m_net, QUrl(url + QStringLiteral("&start-index=%1&max-results=20").arg(page)));
        QCOMPARE(answer.status, 200);
        const QJsonArray results = answer.json().value(QLatin1String("results")).toArray();
        sizes.append(int(results.size()));
        total = answer.json().value(QLatin1String("count")).toInt();
        for (const QJsonValue &teaser : results)
            ids.insert(teaser.toObject().value(QLatin1String("id")).toString());
        // Ten pages at most, so a service that always answers full pages fails the test instead of
        // looping forever.
        QVERIFY(page < 10);
    }
    QCOMPARE(sizes, pageSizes);
    // The distinct ids matching the sum of the page sizes proves that no teaser repeats across
    // pages.
    QCOMPARE(int(ids.size()), std::accumulate(pageSizes.cbegin(), pageSizes.cend(), 0));
    QCOMPARE(total, int(ids.size()));
}

void TestDemoServiceApi::malformedPagingIsRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("status");
    // Negative, non-numeric, zero or oversized paging is refused, while a page index past the end
    // is a valid empty page.
    QTest::newRow("negative page") << "&start-index=-1&max-results=20" << 400;
    QTest::newRow("page not a number") << "&start-index=one&max-results=20" << 400;
    QTest::newRow("zero page size") << "&start-index=0&max-results=0" << 400;
    QTest::newRow("huge page size") << "&start-index=0&max-results=5000" << 400;
    QTest::newRow("beyond the end") << "&start-index=99&max-results=20" << 200;
}

void TestDemoServiceApi::malformedPagingIsRefused()
{
    QFETCH(QString, suffix);
    QFETCH(int, status);
    const QString url = subcategoryUrl(QStringLiteral("Quick & Easy"), QStringLiteral("Weeknight Dinners"));
    const Answer answer = fetch(m_net, QUrl(url + suffix));
    QCOMPARE(answer.status, status);
    // The "beyond the end" row must give an empty results array, not a missing one or an error.
    if (status == 200)
        QVERIFY(answer.json().value(QLatin1String("results")).toArray().isEmpty());
}

void TestDemoServiceApi::teaserEdgeCasesReachTheClientAsSent()
{
    const Answer answer = fetch(m_net, QUrl(subcategoryUrl(QStringLiteral("Quick & Easy"), QStringLiteral("Kitchen Oddities"))
                                            + QStringLiteral("&start-index=0&max-results=20")));
    QCOMPARE(answer.status, 200);
    // The client reads bodies as ASCII: everything beyond it arrives as \u escapes.
    QVERIFY(std::all_of(answer.body.cbegin(), answer.body.cend(), [](char c) { return uchar(c) < 0x80; }));
    QVERIFY(answer.body.contains("\\u00fc"));
    const QJsonArray teasers = answer.json().value(QLatin1String("results")).toArray();
    // The five teasers of this row are read by index, and each one carries a different edge case.
    QCOMPARE(teasers.size(), 5);
    const QJsonObject cake = teasers.at(0).toObject();
    // Leading spaces and the trailing newline are kept, not trimmed.
    QCOMPARE(cake.value(QLatin1String("title")).toString(), QStringLiteral("  chocolate cake\n"));
    QCOMPARE(cake.value(QLatin1String("author")).toString(), QString::fromUtf8("jürgen müller"));
    // video_url comes as null here, as the string "0" in teaser 1 and as the number 0 in teaser 2,
    // so the client sees every form.
    QVERIFY(cake.value(QLatin1String("video_url")).isNull());
    QCOMPARE(teasers.at(1).toObject().value(QLatin1String("video_url")).toString(), QStringLiteral("0"));
    QVERIFY(teasers.at(1).toObject().value(QLatin1String("author")).isNull());
    QVERIFY(teasers.at(2).toObject().value(QLatin1String("video_url")).isDouble());
    QCOMPARE(teasers.at(2).toObject().value(QLatin1String("video_url")).toInt(), 0);
    QVERIFY(teasers.at(2).toObject().value(QLatin1String("main_picture")).isNull());
    QVERIFY(teasers.at(3).toObject().value(QLatin1String("title")).isNull());
    // Teaser 3 leaves like_count out while teaser 4 sends it as null; contains and isNull tell the
    // two apart.
    QVERIFY(!teasers.at(3).toObject().contains(QLatin1String("like_count")));
    QVERIFY(teasers.at(4).toObject().value(QLatin1String("like_count")).isNull());
}

void TestDemoServiceApi::recipeDetailsKeepMissingAndNullFields()
{
    // Fetched without start-index or max-results; this default request must still hold all five
    // teasers.
    const Answer page = fetch(m_net, QUrl(subcategoryUrl(QStringLiteral("Quick & Easy"), QStringLiteral("Kitchen Oddities"))));
    const QJsonArray teasers = page.json().value(QLatin1String("results")).toArray();
    QCOMPARE(teasers.size(), 5);
    // Takes the teaser at index from the list above, asks recipeInfo.php for its id and returns
    // node_data, or an empty object when the body lacks it.
    auto detail = [&](int index) {
        const QString id = teasers.at(index).toObject().value(QLatin1String("id")).toString();
        const Answer answer = fetch(m_net, m_service->url(QStringLiteral("/recipeInfo.php?searchType=nid&appId=4&auth-token=%1&nid=%2&deviceId=%3")
                                                               .arg(m_token, id, kDevice)));
        return answer.json().value(QLatin1String("node_data")).toObject();
    };
    // toString gives the same empty QString for an empty string, a null and a missing key, so the
    // isString check on the next line is what pins down an empty string.
    QCOMPARE(detail(0).value(QLatin1String("field_ingredients_value")).toString(), QString());
    QVERIFY(detail(0).value(QLatin1String("field_ingredients_value")).isString());
    const QJsonObject bread = detail(1);
    QVERIFY(bread.value(QLatin1String("author")).isNull());
    QVERIFY(bread.value(QLatin1String("field_servings_value")).isNull());
    // Missing differs from null: servings is present as null, while cook time must be absent.
    QVERIFY(!bread.contains(QLatin1String("field_cook_time_value")));
    QVERIFY(detail(2).value(QLatin1String("field_directions_value")).isNull());
    const QJsonObject untitled = detail(3);
    QVERIFY(!untitled.contains(QLatin1String("url")));
    QVERIFY(!untitled.contains(QLatin1String("title")));
    // The picture address must start with this service's base URL.
    QVERIFY(detail(4).value(QLatin1String("main_picture_url")).toString().startsWith(m_service->baseUrl().toString()));

    const Answer unknown = fetch(m_net, m_service->url(QStringLiteral("/recipeInfo.php?searchType=nid&appId=4&auth-token=%1&nid=nope&deviceId=%2")
                                                            .arg(m_token, kDevice)));
    // An id that matches no teaser is answered 404.
    QCOMPARE(unknown.status, 404);
}

QString TestDemoServiceApi::login(const QString &user, const QString &password, int *status)
{
    // Percent-encoding keeps "&", "=" and "+" from splitting or changing fields; "Brühe&Salz=1 +"
    // goes out with %26, %3D, %2B, %20 and UTF-8 escapes for ü.
    const QByteArray form = "user=" + QUrl::toPercentEncoding(user) + "&pass=" + QUrl::toPercentEncoding(password);
    const Answer answer = fetch(m_net, QNetworkRequest(m_service->url(QStringLiteral("/login.php?%1&deviceId=%2").arg(fixed(), kDevice))),
                                "POST", form);
    // The status is optional; a null pointer skips reporting it.
    if (status)
        *status = answer.status;
    // Empty when the answer has no session-id, including non-JSON error bodies, since json() then
    // gives an empty object.
    return answer.json().value(QLatin1String("session-id")).toString();
}

void TestDemoServiceApi::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("session");
    QTest::newRow("demo") << "demo" << "demo" << 200 << true;
    QTest::newRow("ampersand, equals and plus in the password")
        << QString::fromUtf8("jürgen") << QString::fromUtf8("Brühe&Salz=1 +") << 200 << true;
    QTest::newRow("wrong password") << "demo" << "demo2" << 401 << false;
    QTest::newRow("unknown user") << "nobody" << "demo" << 401 << false;
    // Status 200 without a session-id, so callers must check the id and not only the status.
    QTest::newRow("answer without session") << "nosession" << "nosession" << 200 << false;
}

void TestDemoServiceApi::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(bool, session);
    int answered = 0;
    const QString sessionId = login(user, password, &answered);
    QCOMPARE(answered, status);
    QCOMPARE(!sessionId.isEmpty(), session);
}

QUrl TestDemoServiceApi::favoritesUrl(const QString &sessionId) const
{
    // The session is identified by the session-id parameter alone, next to the fixed triple.
    return m_service->url(QStringLiteral("/getFavorites.php?%1&version=sv3.0&session-id=%2").arg(fixed(), sessionId));
}

// The code flow of the social provider, as the client's browser and session run it.
QString TestDemoServiceApi::socialAccessToken(const QString &user)
{
    // The redirect is never followed, because fetch keeps redirects manual; only the code in its
    // Location header is read.
    const QString redirect = QStringLiteral("http://127.0.0.1:1/callback");
    // With the "plain" method the challenge is the verifier itself, so the same string goes to
    // both the authorize and the token request.
    const QString verifier(43, QLatin1Char('v'));
    const QString clientId = m_service->setting(SettingKey::SocialClientId);
    QUrlQuery authorize;
    authorize.setQueryItems({{QStringLiteral("response_type"), QStringLiteral("code")},
                             {QStringLiteral("client_id"), clientId},
                             {QStringLiteral("redirect_uri"), redirect},
                             {QStringLiteral("state"), QStringLiteral("s")},
                             {QStringLiteral("code_challenge"), verifier},
                             {QStringLiteral("code_challenge_method"), QStringLiteral("plain")},
                             {QStringLiteral("user"), user}});
    const Answer approved = fetch(m_net, m_service->url(QStringLiteral("/oauth/authorize?") + authorize.toString(QUrl::FullyEncoded)));
    // Empty when the answer has no Location header or no code in it; the token step then gives
    // back no access_token.
    const QString code = QUrlQuery(QUrl(QString::fromUtf8(approved.header("Location")))).queryItemValue(QStringLiteral("code"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("redirect_uri"), redirect);
    form.addQueryItem(QStringLiteral("client_id"), clientId);
    form.addQueryItem(QStringLiteral("code_verifier"), verifier);
    // Swaps the code for a token, sending the same redirect_uri and client_id and the verifier
    // that matches the challenge.
    const Answer token = fetch(m_net, QNetworkRequest(m_service->url(QStringLiteral("/oauth/token"))), "POST",
                               form.toString(QUrl::FullyEncoded).toUtf8());
    return token.json().value(QLatin1String("access_token")).toString();
}

void TestDemoServiceApi::socialLoginNeedsTheUsersOwnToken_data()
{
    QTest::addColumn<QString>("tokenOf"); // the user the sent token was given to; empty: none sent
    QTest::addColumn<bool>("session");
    QTest::newRow("the user's own token") << "100001234567" << true;
    QTest::newRow("another user's token") << "100007654321" << false;
    QTest::newRow("no token") << "" << false;
}

void TestDemoServiceApi::socialLoginNeedsTheUsersOwnToken()
{
    QFETCH(QString, tokenOf);
    QFETCH(bool, session);
    // The form always names account 100001234567; the rows vary only whose token goes with it.
    QString form = QStringLiteral("id=100001234567&service=facebook&email=zoe%40example.org&username=Zoe");
    if (!tokenOf.isEmpty()) {
        const QString token = socialAccessToken(tokenOf);
        QVERIFY(!token.isEmpty());
        // Percent-encoded, because the token goes into a form body.
        form += QStringLiteral("&access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    }
    const Answer answer = fetch(m_net, QNetworkRequest(m_service->url(QStringLiteral("/tplogin.php?%1&deviceId=%2").arg(fixed(), kDevice))),
                                "POST", form.toUtf8());
    // Every row is answered 200; only the presence of a session-id tells acceptance from refusal.
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.json().value(QLatin1String("session-id")).toString().isEmpty(), !session);
}

void TestDemoServiceApi::favoritesBelongToTheSessionUntilLogout()
{
    const QString sessionId = login(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(!sessionId.isEmpty());
    const Answer page = fetch(m_net, QUrl(subcategoryUrl(QStringLiteral("Desserts"), QStringLiteral("Cakes"))));
    // Teaser 3 of the Cakes row; its node_id, not its id, is what the favorite calls take as
    // videoId.
    const QJsonObject teaser = page.json().value(QLatin1String("results")).toArray().at(3).toObject();
    const QString videoId = teaser.value(QLatin1String("node_id")).toString();
    // The same query adds, removes and later tries to add again for the same session.
    const QString change = QStringLiteral("%1&session-id=%2&videoId=%3").arg(fixed(), sessionId, videoId);

    Answer added = fetch(m_net, m_service->url(QStringLiteral("/addFavorite.php?") + change));
    QCOMPARE(added.json().value(QLatin1String("status")).toString(), QStringLiteral("ok"));
    QJsonArray list = fetch(m_net, favoritesUrl(sessionId)).json().value(QLatin1String("results")).toArray();
    QCOMPARE(list.size(), 1);
    // The stored favorite must come back as the identical teaser object.
    QCOMPARE(list.at(0).toObject(), teaser);
    // A second session of the same user sees the same favorites.
    const QString second = login(QStringLiteral("demo"), QStringLiteral("demo"));
    // Shows that favorites belong to the user, not to one session id.
    QCOMPARE(fetch(m_net, favoritesUrl(second)).json().value(QLatin1String("results")).toArray().size(), 1);

    Answer removed = fetch(m_net, m_service->url(QStringLiteral("/removeFavorite.php?") + change));
    QCOMPARE(removed.json().value(QLatin1String("status")).toString(), QStringLiteral("ok"));
    QVERIFY(fetch(m_net, favoritesUrl(sessionId)).json().value(QLatin1String("results")).toArray().isEmpty());

    // Sent as POST with an empty body; fetch still adds the form content type.
    const Answer logout = fetch(m_net, QNetworkRequest(m_service->url(QStringLiteral("/logout.php?%1&session-id=%2").arg(fixed(), sessionId))), "POST");
    QCOMPARE(logout.json().value(QLatin1String("status")).toString(), QStringLiteral("ok"));
    // After logout, the favorites request is still answered 200 but its body reports "fail".
    const Answer after = fetch(m_net, favoritesUrl(sessionId));
    QCOMPARE(after.status, 200);
    QCOMPARE(after.json().value(QLatin1String("status")).toString(), QStringLiteral("fail"));
    // The logged-out session is reported dead, while the second session of the same user stays
    // alive, so logout ends only the one session.
    QCOMPARE(fetch(m_net, m_service->url(QStringLiteral("/1.0/auth/") + sessionId)).json().value(QLatin1String("status")).toString(),
             QStringLiteral("fail"));
    QCOMPARE(fetch(m_net, m_service->url(QStringLiteral("/1.0/auth/") + second)).json().value(QLatin1String("status")).toString(),
             QStringLiteral("ok"));
    // Adding for a dead session is answered 200 with a failure body.
    added = fetch(m_net, m_service->url(QStringLiteral("/addFavorite.php?") + change));
    QCOMPARE(added.status, 200);
    QCOMPARE(added.json().value(QLatin1String("status")).toString(), QStringLiteral("fail"));
}

void TestDemoServiceApi::search_data()
{
    QTest::addColumn<QString>("query");  // as the client's encoder sends it
    QTest::addColumn<QString>("word");   // every title or author holds it
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("two words") << "keys=chicken%20soup" << "chicken soup" << 1 << 30;
    QTest::newRow("beyond ASCII") << "keys=cr%C3%A8me" << QString::fromUtf8("crème") << 2 << 30;
    QTest::newRow("signs between words only separate") << "keys=mac%20%26%20cheese" << "mac & cheese" << 1 << 30;
    // Results stop at 30 even for a one-letter query that matches more.
    QTest::newRow("capped at the search limit") << "keys=a" << "a" << 30 << 30;
    // Filters alone, with empty keys, still search; an empty word passes every contains check, so
    // only the count is tested.
    QTest::newRow("producer and term") << "keys=&filters=uid:164246%20tid:13" << "" << 19 << 19;
    QTest::newRow("word and producer") << "keys=strudel&filters=uid:164246" << "strudel" << 1 << 30;
    QTest::newRow("producer excludes") << "keys=ramen&filters=uid:164246" << "" << 0 << 0;
    // Empty keys without filters give no results, not the whole catalogue.
    QTest::newRow("nothing asked") << "keys=" << "" << 0 << 0;
    QTest::newRow("no match") << "keys=zzzz" << "" << 0 << 0;
}

void TestDemoServiceApi::search()
{
    QFETCH(QString, query);
    QFETCH(QString, word);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    const Answer answer = fetch(m_net, m_service->url(QStringLiteral("/recipes.php?searchType=search&%1&appId=4&siteId=46&auth-token=%2")
                                                           .arg(query, m_token)));
    QCOMPARE(answer.status, 200);
    const QJsonArray results = answer.json().value(QLatin1String("results")).toArray();
    // The message shows the actual size when it falls outside the row's range.
    QVERIFY2(results.size() >= minimum && results.size() <= maximum, qPrintable(QString::number(results.size())));
    // count equals the returned length, so it is capped along with the results.
    QCOMPARE(answer.json().value(QLatin1String("count")).toInt(), int(results.size()));
    for (const QJsonValue &teaser : results) {
        // Title and author are joined, so the word may be in either; "chicken soup" needs both
        // words together in one of them.
        const QString text = teaser.toObject().value(QLatin1String("title")).toString() + QLatin1Char(' ')
                             + teaser.toObject().value(QLatin1String("author")).toString();
        QVERIFY2(text.contains(word, Qt::CaseInsensitive), qPrintable(text));
    }
}

void TestDemoServiceApi::contentSearchCountsStartIndexInPages()
{
    // Builds the content-search request for page index and returns its JSON body, or an empty
    // object.
    auto page = [&](int index) {
        return fetch(m_net, m_service->url(QStringLiteral("/4.0/search?query=&max-results=20&start-index=%1&type=recipe"
                                                          "&auth-token=%2&filters=uid:164246&site-id=46")
                                               .arg(index).arg(m_token)))
            .json();
    };
    const QJsonObject first = page(0);
    const QJsonObject second = page(1);
    QCOMPARE(first.value(QLatin1String("results")).toArray().size(), 20);
    QCOMPARE(second.value(QLatin1String("results")).toArray().size(), 20);
    // count is the total of all matches, not the length of one page.
    QCOMPARE(first.value(QLatin1String("count")).toInt(), 140);
    QSet<QString> ids;
    for (const QJsonObject &answer : {first, second}) {
        for (const QJsonValue &teaser : answer.value(QLatin1String("results")).toArray())
            ids.insert(teaser.toObject().value(QLatin1String("id")).toString());
    }
    // If start-index counted teasers, page 1 would overlap page 0 in 19 ids and the set would hold
    // 21; 40 proves it counts pages.
    QCOMPARE(ids.size(), 40);
}

void TestDemoServiceApi::filterCategoriesAnswerTheConfiguredFormat()
{
    // A template with two-character placeholders such as %d that the client fills in.
    QString format = m_service->setting(SettingKey::CategoryMapperUrl);
    QVERIFY(format.contains(QLatin1String("%d")));
    // The placeholders in the client's order: appId, siteId, device id, token, version.
    for (const QString &value : {QStringLiteral("4"), QStringLiteral("46"), kDevice, m_token, QStringLiteral("sv3.0")})
        format.replace(format.indexOf(QLatin1Char('%')), 2, value);
    const Answer answer = fetch(m_net, QUrl(format));
    QCOMPARE(answer.status, 200);
    const QJsonObject producers = answer.json().value(QLatin1String("Producers")).toObject();
    // Producer names are JSON keys and keep their non-ASCII characters.
    QVERIFY(producers.contains(QString::fromUtf8("Jürgen Müller")));
    QVERIFY(answer.json().value(QLatin1String("Cuisine")).isObject());
}

void TestDemoServiceApi::launchMessageAndStoreVersionFollowTheAdminApi()
{
    const QUrl launch = m_service->url(QStringLiteral("/action.php?%1&version=sv3.0&deviceId=%2&platform=ios&deviceType=tablet"
                                                      "&platformVersion=12.0&appVersion=1&appName=Brantell&bundleId=org.brantell")
                                           .arg(fixed(), kDevice));
    // Before any message is set, the launch answer's status is "No".
    QCOMPARE(fetch(m_net, launch).json().value(QLatin1String("status")).toString(), QStringLiteral("No"));
    const QJsonObject message{{QStringLiteral("status"), QStringLiteral("Yes")},
                              {QStringLiteral("data"), QJsonObject{{QStringLiteral("messageDetail"), QStringLiteral("New recipes!")},
                                                                   {QStringLiteral("actionButtonTitle"), QStringLiteral("Show")},
                                                                   {QStringLiteral("actionButtonURL"), QStringLiteral("http://127.0.0.1:9/")}}}};
    // After setLaunchMessage the endpoint must return exactly the configured object.
    QVERIFY(m_service->setLaunchMessage(message));
    QCOMPARE(fetch(m_net, launch).json(), message);

    const QString appId = m_service->setting(SettingKey::StoreAppId);
    // setStoreVersion changes what lookup reports for the configured store app id.
    QVERIFY(m_service->setStoreVersion(QStringLiteral("2.5")));
    const QJsonObject lookup = fetch(m_net, m_service->url(QStringLiteral("/lookup?id=") + appId)).json();
    QCOMPARE(lookup.value(QLatin1String("resultCount")).toInt(), 1);
    QCOMPARE(lookup.value(QLatin1String("results")).toArray().at(0).toObject().value(QLatin1String("version")).toString(),
             QStringLiteral("2.5"));
    // Any other id is answered with zero results.
    QCOMPARE(fetch(m_net, m_service->url(QStringLiteral("/lookup?id=123456789"))).json().value(QLatin1String("resultCount")).toInt(), 0);
}

void TestDemoServiceApi::anotherCatalogueIsServed()
{
    QTemporaryDir catalogue;
    // One channel with one row: a single explicit teaser plus 21 generated ones, so 22 in total;
    // page 0 holds 20 and page 1 the other 2.
    QVERIFY(writeFile(catalogue.filePath(QStringLiteral("channels.json")), R"({"channels": [
        {"id": "c", "name": "Only", "subcategories": [
          {"id": "s", "name": "Row", "teasers": [{"id": "77", "title": "Müsli", "video_url": "/media/clip3.mp4"}],
           "generate": {"count": 21, "titles": ["bread"]}}]}]})"));
    QVERIFY(writeFile(catalogue.filePath(QStringLiteral("service.json")),
                      R"({"asciiJson": false, "keys": {"accessToken": 1234567, "storeAppId": "123456789"}})"));
    // A second, local service on this catalogue, stopped when the scope ends; the shared service
    // keeps running.
    DemoService service({QStringLiteral("--catalog"), catalogue.path()});
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
    QCOMPARE(service.setting(SettingKey::AccessToken), QStringLiteral("1234567"));
    QCOMPARE(service.setting(SettingKey::StoreAppId), QStringLiteral("123456789"));

    const Answer channels = fetch(m_net, service.url(QStringLiteral("/index.php?appId=4&siteId=46&auth-token=1234567&version=sv3.0&deviceId=D")));
    const QJsonArray list = channels.json().value(QLatin1String("channels")).toArray();
    QCOMPARE(list.size(), 1);
    const Answer rows = fetch(m_net, QUrl(list.at(0).toObject().value(QLatin1String("url")).toString()));
    const QString row = rows.json().value(QLatin1String("channels")).toArray().at(0).toObject().value(QLatin1String("url")).toString();
    const Answer first = fetch(m_net, QUrl(row + QStringLiteral("&start-index=0&max-results=20")));
    const Answer second = fetch(m_net, QUrl(row + QStringLiteral("&start-index=1&max-results=20")));
    // The raw UTF-8 bytes appear because asciiJson is off.
    QVERIFY(first.body.contains("Müsli")); // raw UTF-8 when asked for
    const QJsonObject explicitTeaser = first.json().value(QLatin1String("results")).toArray().at(0).toObject();
    QCOMPARE(explicitTeaser.value(QLatin1String("id")).toString(), QStringLiteral("77"));
    QCOMPARE(explicitTeaser.value(QLatin1String("node_id")).toString(), QStringLiteral("400077"));
    // A relative video path is served as an absolute address on this service.
    QCOMPARE(explicitTeaser.value(QLatin1String("video_url")).toString(), service.baseUrl().toString() + QStringLiteral("/media/clip3.mp4"));
    // The first generated teaser follows the explicit one and takes its title from the titles
    // list.
    QCOMPARE(first.json().value(QLatin1String("results")).toArray().at(1).toObject().value(QLatin1String("title")).toString(),
             QStringLiteral("bread"));
    QCOMPARE(second.json().value(QLatin1String("results")).toArray().size(), 2);
    QCOMPARE(second.json().value(QLatin1String("count")).toInt(), 22);
}

void TestDemoServiceApi::brokenCatalogueKeepsTheServiceFromStarting_data()
{
    QTest::addColumn<QByteArray>("channels"); // empty: no channels.json
    QTest::newRow("no channels.json") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("{\"channels\": [");
    QTest::newRow("no channels") << QByteArray(R"({"channels": []})");
    QTest::newRow("two channels with one id") << QByteArray(R"({"channels": [{"id": "a"}, {"id": "a"}]})");
    QTest::newRow("subcategory without id") << QByteArray(R"({"channels": [{"id": "a", "subcategories": [{"name": "x"}]}]})");
}

void TestDemoServiceApi::brokenCatalogueKeepsTheServiceFromStarting()
{
    QFETCH(QByteArray, channels);
    QTemporaryDir catalogue;
    // An empty row writes no file, so the folder lacks channels.json.
    if (!channels.isEmpty())
        QVERIFY(writeFile(catalogue.filePath(QStringLiteral("channels.json")), channels));
    DemoService service({QStringLiteral("--catalog"), catalogue.path()});
    // Every broken catalogue must keep the service from running.
    QVERIFY(!service.isRunning());
    // The reported error says the service process exited.
    QVERIFY(service.errorString().contains(QLatin1String("exited")));
}

// Builds a main without a GUI application; its event loop is what QSignalSpy::wait in fetch runs
// on.
QTEST_GUILESS_MAIN(TestDemoServiceApi)
#include "tst_demoservice_api.moc"
