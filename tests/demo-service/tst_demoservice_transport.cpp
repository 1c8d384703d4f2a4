// The demo service as a transport peer: media with byte ranges, HLS, pictures, the ad server,
// the collectors, the social-login provider, the client configuration it writes, its request
// log and the faults tests arm.

#include "Fetch.h"
#include "support/DemoService.h"

#include "platform/foundation/Settings.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <memory>

namespace {
QString mediaPath(const QString &name)
{
    return qEnvironmentVariable("BRANTELL_ASSETS_DIR") + QStringLiteral("/media/") + name;
}

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Fills a printf-style URL format ("%@", "%d") with values in order.
QString filled(QString format, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(QRegularExpression(QStringLiteral("%[@d]")));
        if (at < 0)
            break;
        format.replace(at, 2, value);
    }
    return format;
}
} // namespace

class TestDemoServiceTransport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void clientConfigPointsAtThisInstance_data();
    void clientConfigPointsAtThisInstance();
    void clipAnswersByteRanges_data();
    void clipAnswersByteRanges();
    void hlsPlaylistAndSegmentsAreServed();
    void mediaOutsideTheMediaDirectoryIsRefused_data();
    void mediaOutsideTheMediaDirectoryIsRefused();
    void picturesComeInTheAskedSize_data();
    void picturesComeInTheAskedSize();
    void adServerAnswersVastWithAPlayableClip();
    void collectorsCheckTheirKeys_data();
    void collectorsCheckTheirKeys();
    void socialLoginNeedsTheVerifierOfItsChallenge();
    void faults_data();
    void faults();
    void faultWithTimesWearsOff();
    void requestLogMasksSecrets();

private:
    QUrl channelListUrl() const;
    QString authorize(const QString &challenge, const QString &redirect);

    std::unique_ptr<DemoService> m_service;
    QNetworkAccessManager m_net;
    QByteArray m_clip;
};

void TestDemoServiceTransport::initTestCase()
{
    QFile clip(mediaPath(QStringLiteral("clip1.mp4")));
    QVERIFY2(clip.open(QIODevice::ReadOnly), "no generated media: run scripts/fetch-assets.sh");
    m_clip = clip.readAll();
    m_service = std::make_unique<DemoService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
}

void TestDemoServiceTransport::cleanup()
{
    QVERIFY(m_service->clearFaults());
}

QUrl TestDemoServiceTransport::channelListUrl() const
{
    return m_service->url(QStringLiteral("/index.php?appId=4&siteId=46&auth-token=%1&version=sv3.0&deviceId=DEV")
                              .arg(m_service->setting(SettingKey::AccessToken)));
}

void TestDemoServiceTransport::clientConfigPointsAtThisInstance_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pattern"); // BASE stands for the instance's address
    QTest::newRow("record API") << SettingKey::RecordApiHost << "^BASE$";
    QTest::newRow("content API") << SettingKey::ContentApiHost << "^BASE$";
    QTest::newRow("access token") << SettingKey::AccessToken << "^[1-9][0-9]{6}$";
    QTest::newRow("food-diary token") << SettingKey::FoodDiaryToken << "^[1-9][0-9]{6}$";
    QTest::newRow("usage log") << SettingKey::AppLoggerUrl << "^BASE/.*(%@.*){4}$";
    QTest::newRow("filter categories") << SettingKey::CategoryMapperUrl << "^BASE/.*%d.*%d.*%@.*%d.*%@";
    QTest::newRow("store lookup") << SettingKey::StoreLookupHost << "^BASE$";
    QTest::newRow("store page") << SettingKey::StorePageHost << "^BASE$";
    QTest::newRow("store app id") << SettingKey::StoreAppId << "^[1-9][0-9]{8}$";
    QTest::newRow("crash key") << SettingKey::CrashReporterKey << "^[0-9a-f]{40}$";
    QTest::newRow("crash collector") << SettingKey::CrashCollectorUrl << "^BASE/";
    QTest::newRow("analytics account") << SettingKey::AnalyticsAccountId << "^BR-[0-9]{6}$";
    QTest::newRow("analytics collector") << SettingKey::AnalyticsCollectorUrl << "^BASE/";
    QTest::newRow("cast receiver") << SettingKey::CastReceiverAppId << "^[0-9A-F]{8}$";
    QTest::newRow("home page") << SettingKey::SiteHomePage << "^BASE/$";
    QTest::newRow("reachability") << SettingKey::ReachabilityHost << "^127\\.0\\.0\\.1:[0-9]+$";
    QTest::newRow("social authorize") << SettingKey::SocialAuthorizeUrl << "^BASE/";
    QTest::newRow("social token") << SettingKey::SocialTokenUrl << "^BASE/";
    QTest::newRow("social graph") << SettingKey::SocialGraphUrl << "^BASE/";
    QTest::newRow("social client") << SettingKey::SocialClientId << "^.+$";
    QTest::newRow("ad server") << SettingKey::AdServerUrl << "^BASE/";
}

void TestDemoServiceTransport::clientConfigPointsAtThisInstance()
{
    QFETCH(QString, key);
    QFETCH(QString, pattern);
    // Read the way the client reads it.
    QVERIFY(Settings::sharedSettings().load(m_service->clientConfigPath()));
    const QString value = Settings::sharedSettings().value(key.toLatin1().constData());
    pattern.replace(QLatin1String("BASE"), QRegularExpression::escape(m_service->baseUrl().toString()));
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(), qPrintable(value));
}

void TestDemoServiceTransport::clipAnswersByteRanges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("end"); // exclusive
    const qint64 size = m_clip.size();
    QTest::newRow("whole file") << QByteArray() << 200 << qint64(0) << size;
    QTest::newRow("first bytes") << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(100);
    QTest::newRow("open end") << "bytes=" + QByteArray::number(size - 10) + "-" << 206 << size - 10 << size;
    QTest::newRow("last bytes") << QByteArray("bytes=-50") << 206 << size - 50 << size;
    QTest::newRow("end beyond the file") << QByteArray("bytes=1000-99999999") << 206 << qint64(1000) << size;
    QTest::newRow("start beyond the file") << "bytes=" + QByteArray::number(size) + "-" << 416 << qint64(0) << qint64(0);
    QTest::newRow("several ranges: whole file") << QByteArray("bytes=0-9,20-29") << 200 << qint64(0) << size;
}

void TestDemoServiceTransport::clipAnswersByteRanges()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    QNetworkRequest request(m_service->url(QStringLiteral("/media/clip1.mp4")));
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    const Answer answer = fetch(m_net, request);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.header("Accept-Ranges"), QByteArray("bytes"));
    const QByteArray size = QByteArray::number(m_clip.size());
    if (status == 416) {
        QCOMPARE(answer.header("Content-Range"), "bytes */" + size);
        return;
    }
    QCOMPARE(answer.header("Content-Type"), QByteArray("video/mp4"));
    QVERIFY(answer.body == m_clip.mid(first, end - first));
    if (status == 206)
        QCOMPARE(answer.header("Content-Range"),
                 "bytes " + QByteArray::number(first) + '-' + QByteArray::number(end - 1) + '/' + size);
}

void TestDemoServiceTransport::hlsPlaylistAndSegmentsAreServed()
{
    const QUrl playlistUrl = m_service->url(QStringLiteral("/media/hls/index.m3u8"));
    const Answer playlist = fetch(m_net, playlistUrl);
    QCOMPARE(playlist.status, 200);
    QCOMPARE(playlist.header("Content-Type"), QByteArray("application/vnd.apple.mpegurl"));
    QVERIFY(playlist.body.startsWith("#EXTM3U"));
    QVERIFY(playlist.body.contains("#EXT-X-ENDLIST"));
    double seconds = 0;
    QStringList segments;
    for (const QByteArray &line : playlist.body.split('\n')) {
        if (line.startsWith("#EXTINF:"))
            seconds += line.mid(8, line.indexOf(',') - 8).toDouble();
        else if (!line.isEmpty() && !line.startsWith('#'))
            segments.append(QString::fromLatin1(line.trimmed()));
    }
    QVERIFY(segments.size() >= 3);
    QVERIFY(seconds >= 5.9 && seconds <= 6.1);
    for (const QString &segment : segments) {
        const Answer answer = fetch(m_net, playlistUrl.resolved(QUrl(segment)));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Type"), QByteArray("video/mp2t"));
        QVERIFY(answer.body.size() > 188);
        QCOMPARE(answer.body.at(0), char(0x47)); // transport-stream sync byte
    }
}

void TestDemoServiceTransport::mediaOutsideTheMediaDirectoryIsRefused_data()
{
    QTest::addColumn<QByteArray>("target"); // sent as is, without an HTTP client's normalising
    QTest::addColumn<int>("status");
    QTest::newRow("dot-dot that stays inside") << QByteArray("/media/hls/../clip1.mp4") << 404;
    QTest::newRow("two up") << QByteArray("/media/hls/../../CMakeLists.txt") << 404;
    QTest::newRow("encoded dots") << QByteArray("/media/%2e%2e/%2e%2e/CMakeLists.txt") << 404;
    QTest::newRow("encoded slashes") << QByteArray("/media/hls%2f..%2f..%2fCMakeLists.txt") << 404;
    QTest::newRow("absolute") << QByteArray("/media//etc/passwd") << 404;
    QTest::newRow("directory") << QByteArray("/media/hls") << 404;
    QTest::newRow("plain") << QByteArray("/media/hls/index.m3u8") << 200;
}

void TestDemoServiceTransport::mediaOutsideTheMediaDirectoryIsRefused()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QCOMPARE(m_service->rawRequest("GET", target), status);
}

void TestDemoServiceTransport::picturesComeInTheAskedSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size"); // invalid: refused
    QTest::newRow("teaser jpeg") << "/pictures/recipe-1001-320x180.jpg" << QSize(320, 180);
    QTest::newRow("detail jpeg") << "/pictures/recipe-1001-640x360.jpg" << QSize(640, 360);
    QTest::newRow("png") << "/pictures/user-7-100x100.png" << QSize(100, 100);
    QTest::newRow("too large") << "/pictures/recipe-1001-5000x10.jpg" << QSize();
    QTest::newRow("bad name") << "/pictures/..-10x10.jpg" << QSize();
}

void TestDemoServiceTransport::picturesComeInTheAskedSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const Answer answer = fetch(m_net, m_service->url(path));
    QCOMPARE(answer.status, size.isValid() ? 200 : 404);
    if (size.isValid())
        QCOMPARE(QImage::fromData(answer.body).size(), size);
}

void TestDemoServiceTransport::adServerAnswersVastWithAPlayableClip()
{
    const QString server = m_service->setting(SettingKey::AdServerUrl);
    const Answer vast = fetch(m_net, QUrl(server + QStringLiteral("?domain=brantell-demo")));
    QCOMPARE(vast.status, 200);
    QXmlStreamReader xml(vast.body);
    QString mediaFile;
    QStringList events;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("MediaFile"))
            mediaFile = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("Tracking"))
            events.append(xml.attributes().value(QLatin1String("event")).toString());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(events.contains(QStringLiteral("start")) && events.contains(QStringLiteral("complete")));
    const Answer clip = fetch(m_net, QUrl(mediaFile));
    QCOMPARE(clip.status, 200);
    QCOMPARE(clip.header("Content-Type"), QByteArray("video/mp4"));

    const Answer otherDomain = fetch(m_net, QUrl(server + QStringLiteral("?domain=someone-else")));
    QVERIFY(otherDomain.body.contains("<VAST"));
    QVERIFY(!otherDomain.body.contains("<Ad"));
}

void TestDemoServiceTransport::collectorsCheckTheirKeys_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("rightKey");
    QTest::addColumn<int>("status");
    QTest::newRow("analytics, right account") << "analytics" << true << 200;
    QTest::newRow("analytics, wrong account") << "analytics" << false << 403;
    QTest::newRow("crash, right key") << "crash" << true << 200;
    QTest::newRow("crash, wrong key") << "crash" << false << 403;
    QTest::newRow("usage log") << "usage" << true << 200;
}

void TestDemoServiceTransport::collectorsCheckTheirKeys()
{
    QFETCH(QString, what);
    QFETCH(bool, rightKey);
    QFETCH(int, status);
    Answer answer;
    QByteArray recorded;
    if (what == QLatin1String("analytics")) {
        const QString account = rightKey ? m_service->setting(SettingKey::AnalyticsAccountId) : QStringLiteral("BR-000000");
        QByteArray before;
        m_service->admin("GET", QStringLiteral("analytics"), {}, &before);
        // the tracking API's bulk form, as the client's tracker sends it
        const QByteArray hits = R"({"requests": ["?idsite=)" + account.toLatin1()
                                + R"(&rec=1&e_c=ButtonClicked_iPad&e_a=Load_More&e_n=Site-id%3D46%20Load_More&e_v=-1", "?idsite=)"
                                + account.toLatin1() + R"(&rec=1&action_name=%2Fbrantell_iPad%20Launched"]})";
        QNetworkRequest post(QUrl(m_service->setting(SettingKey::AnalyticsCollectorUrl)));
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        answer = fetch(m_net, post, "POST", hits);
        m_service->admin("GET", QStringLiteral("analytics"), {}, &recorded);
        QCOMPARE(QJsonDocument::fromJson(recorded).array().size() - QJsonDocument::fromJson(before).array().size(),
                 rightKey ? 2 : 0);
    } else if (what == QLatin1String("crash")) {
        QNetworkRequest request(QUrl(m_service->setting(SettingKey::CrashCollectorUrl)));
        request.setRawHeader("X-Api-Key", rightKey ? m_service->setting(SettingKey::CrashReporterKey).toLatin1() : QByteArray(40, 'a'));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        answer = fetch(m_net, request, "POST", R"({"signal":11,"thread":"main"})");
    } else {
        answer = fetch(m_net, QUrl(filled(m_service->setting(SettingKey::AppLoggerUrl),
                                          {QStringLiteral("DEV"), QStringLiteral("401001"), QStringLiteral("recipe"),
                                           QStringLiteral("ipad-Brantell")})));
    }
    QCOMPARE(answer.status, status);
}

QString TestDemoServiceTransport::authorize(const QString &challenge, const QString &redirect)
{
    QUrl url(m_service->setting(SettingKey::SocialAuthorizeUrl));
    url.setQuery(QUrlQuery({{QStringLiteral("response_type"), QStringLiteral("code")},
                            {QStringLiteral("client_id"), m_service->setting(SettingKey::SocialClientId)},
                            {QStringLiteral("redirect_uri"), redirect},
                            {QStringLiteral("state"), QStringLiteral("s1")},
                            {QStringLiteral("code_challenge"), challenge},
                            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}}));
    const Answer answer = fetch(m_net, url);
    if (answer.status != 302)
        return {};
    const QUrlQuery back(QUrl(QString::fromUtf8(answer.header("Location"))));
    return back.queryItemValue(QStringLiteral("state")) == QLatin1String("s1")
               ? back.queryItemValue(QStringLiteral("code"))
               : QString();
}

void TestDemoServiceTransport::socialLoginNeedsTheVerifierOfItsChallenge()
{
    const QString redirect = QStringLiteral("http://127.0.0.1:9/callback");
    const QString verifier = QStringLiteral("a-verifier-of-enough-length-0123456789-abcdefghij");
    const QString challenge = base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    QVERIFY(authorize(challenge, QStringLiteral("http://example.org/callback")).isEmpty());

    auto exchange = [&](const QString &code, const QString &codeVerifier) {
        QUrlQuery form({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("redirect_uri"), redirect},
                        {QStringLiteral("client_id"), m_service->setting(SettingKey::SocialClientId)},
                        {QStringLiteral("code_verifier"), codeVerifier}});
        return fetch(m_net, QNetworkRequest(QUrl(m_service->setting(SettingKey::SocialTokenUrl))), "POST",
                     form.toString(QUrl::FullyEncoded).toLatin1());
    };
    QCOMPARE(exchange(authorize(challenge, redirect), verifier + QLatin1Char('x')).status, 400);
    const QString code = authorize(challenge, redirect);
    QVERIFY(!code.isEmpty());
    const Answer token = exchange(code, verifier);
    QCOMPARE(token.status, 200);
    QCOMPARE(exchange(code, verifier).status, 400); // a code serves once

    QNetworkRequest me(QUrl(m_service->setting(SettingKey::SocialGraphUrl) + QStringLiteral("/me?fields=id,name,email")));
    QCOMPARE(fetch(m_net, me).status, 401);
    me.setRawHeader("Authorization", "Bearer " + token.json().value(QLatin1String("access_token")).toString().toLatin1());
    const QJsonObject profile = fetch(m_net, me).json();
    QVERIFY(!profile.value(QLatin1String("id")).toString().isEmpty());
    QVERIFY(!profile.value(QLatin1String("name")).toString().isEmpty());
    QVERIFY(profile.value(QLatin1String("email")).toString().contains(QLatin1Char('@')));
}

void TestDemoServiceTransport::faults_data()
{
    QTest::addColumn<QString>("target"); // "channels" or a media path
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("status");     // 0: no answer at all
    QTest::addColumn<bool>("failed");    // the reply reports an error
    QTest::addColumn<bool>("jsonBody");
    QTest::addColumn<int>("minimumMs");
    const QString index = QStringLiteral("/index.php");
    QTest::newRow("status") << "channels" << QJsonObject{{"path", index}, {"status", 503}} << 503 << true << true << 0;
    QTest::newRow("malformed body") << "channels" << QJsonObject{{"path", index}, {"body", "{not json"}} << 200 << false << false << 0;
    QTest::newRow("truncated body") << "channels" << QJsonObject{{"path", index}, {"truncate", true}} << 200 << true << false << 0;
    QTest::newRow("dropped connection") << "channels" << QJsonObject{{"path", index}, {"drop", true}} << 0 << true << false << 0;
    QTest::newRow("delay") << "channels" << QJsonObject{{"path", index}, {"delayMs", 400}} << 200 << false << true << 400;
    QTest::newRow("delay, then drop") << "channels" << QJsonObject{{"path", index}, {"delayMs", 300}, {"drop", true}} << 0 << true << false << 300;
    QTest::newRow("path prefix") << "channels" << QJsonObject{{"path", "/index"}, {"status", 500}} << 500 << true << true << 0;
    QTest::newRow("other path untouched") << "channels" << QJsonObject{{"path", "/recipes.php"}, {"status", 500}} << 200 << false << true << 0;
    QTest::newRow("failed media file") << "/media/clip2.mp4" << QJsonObject{{"path", "/media/clip2.mp4"}, {"status", 500}} << 500 << true << false << 0;
    QTest::newRow("slow HLS segment") << "/media/hls/segment1.ts" << QJsonObject{{"path", "/media/hls/segment1.ts"}, {"delayMs", 300}} << 200 << false << false << 300;
}

void TestDemoServiceTransport::faults()
{
    QFETCH(QString, target);
    QFETCH(QJsonObject, fault);
    QFETCH(int, status);
    QFETCH(bool, failed);
    QFETCH(bool, jsonBody);
    QFETCH(int, minimumMs);
    DemoService::Fault armed;
    armed.path = fault.value(QLatin1String("path")).toString();
    armed.status = fault.value(QLatin1String("status")).toInt();
    armed.delayMs = fault.value(QLatin1String("delayMs")).toInt();
    armed.drop = fault.value(QLatin1String("drop")).toBool();
    armed.truncate = fault.value(QLatin1String("truncate")).toBool();
    armed.replaceBody = fault.contains(QLatin1String("body"));
    armed.body = fault.value(QLatin1String("body")).toString().toUtf8();
    QVERIFY(m_service->setFault(armed));

    const QUrl url = target == QLatin1String("channels") ? channelListUrl() : m_service->url(target);
    QElapsedTimer clock;
    clock.start();
    const Answer answer = fetch(m_net, url);
    QVERIFY(answer.finished);
    QVERIFY(clock.elapsed() >= minimumMs);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.error != QNetworkReply::NoError, failed);
    QJsonParseError parseError;
    QJsonDocument::fromJson(answer.body, &parseError);
    QCOMPARE(parseError.error == QJsonParseError::NoError, jsonBody);
}

void TestDemoServiceTransport::faultWithTimesWearsOff()
{
    DemoService::Fault fault;
    fault.path = QStringLiteral("/index.php");
    fault.status = 500;
    fault.times = 2;
    QVERIFY(m_service->setFault(fault));
    QCOMPARE(fetch(m_net, channelListUrl()).status, 500);
    QCOMPARE(fetch(m_net, channelListUrl()).status, 500);
    QCOMPARE(fetch(m_net, channelListUrl()).status, 200);
}

void TestDemoServiceTransport::requestLogMasksSecrets()
{
    const QString token = m_service->setting(SettingKey::AccessToken);
    const QString password = QString::fromUtf8("Brühe&Salz=1 +");
    const QByteArray form = "user=" + QUrl::toPercentEncoding(QString::fromUtf8("jürgen")) + "&pass=" + QUrl::toPercentEncoding(password);
    const Answer login = fetch(m_net, QNetworkRequest(m_service->url(QStringLiteral("/login.php?appId=4&siteId=46&auth-token=%1&deviceId=DEV").arg(token))),
                               "POST", form);
    const QString session = login.json().value(QLatin1String("session-id")).toString();
    QVERIFY(!session.isEmpty());
    fetch(m_net, m_service->url(QStringLiteral("/getFavorites.php?appId=4&siteId=46&auth-token=%1&version=sv3.0&session-id=%2").arg(token, session)));
    fetch(m_net, m_service->url(QStringLiteral("/1.0/auth/") + session));
    QNetworkRequest crash(QUrl(m_service->setting(SettingKey::CrashCollectorUrl)));
    crash.setRawHeader("X-Api-Key", m_service->setting(SettingKey::CrashReporterKey).toLatin1());
    fetch(m_net, crash, "POST", "{\"password\":\"hunter2\"}");

    const QList<QJsonObject> entries = m_service->requests();
    QVERIFY(entries.size() >= 4);
    QString all;
    for (const QJsonObject &entry : entries) {
        QVERIFY(QDateTime::fromString(entry.value(QLatin1String("time")).toString(), Qt::ISODateWithMs).isValid());
        QVERIFY(!entry.value(QLatin1String("method")).toString().isEmpty());
        QVERIFY(entry.value(QLatin1String("headers")).isObject());
        all += QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    }
    for (const QString &secret : {token, session, QString::fromLatin1(QUrl::toPercentEncoding(password)), QStringLiteral("hunter2"),
                                  m_service->setting(SettingKey::CrashReporterKey)})
        QVERIFY2(!all.contains(secret), qPrintable(secret));
    const QJsonObject loginEntry = m_service->requests(QStringLiteral("/login.php")).last();
    QCOMPARE(loginEntry.value(QLatin1String("method")).toString(), QStringLiteral("POST"));
    QVERIFY(loginEntry.value(QLatin1String("path")).toString().contains(QLatin1String("auth-token=***")));
    QVERIFY(loginEntry.value(QLatin1String("body")).toString().contains(QLatin1String("pass=***")));
    QVERIFY(loginEntry.value(QLatin1String("body")).toString().contains(QLatin1String("user=j%C3%BCrgen")));
    QVERIFY(!m_service->requests(QStringLiteral("/1.0/auth/***")).isEmpty());
    QVERIFY(m_service->requests(QStringLiteral("/__admin")).isEmpty());
}

QTEST_MAIN(TestDemoServiceTransport)
#include "tst_demoservice_transport.moc"
