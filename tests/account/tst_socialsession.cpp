/*
 * Exercises VelFaceBookManager's login and feed dialog against one DemoService started in
 * initTestCase, with a BrowserAgent per test playing the user in the chosen mode. init builds a
 * new host View and RecordingDelegate, closes any session and clears its token, and resets
 * endpoints and time limit on the shared manager. It also records the request count so fresh()
 * sees only this test's requests. Checks read the service's logged paths and headers, delegate
 * callbacks, session state signals, the secret store when one exists, and captured log lines.
 */
#include "AccountTestSupport.h"
#include "BrowserAgent.h"
#include "SecretStoreProbe.h"
#include "account/VelFaceBookManager.h"
#include "app/VelNotificationNames.h"
#include "model/RecipeDetail.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/social/FeedDialog.h"
#include "platform/social/SocialSession.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/View.h"
#include "support/DemoService.h"
#include "support/RecordingAlertPresenter.h"

#include <QTcpSocket>
#include <QtTest>

namespace {
// Records every profile and upload result in call order; host is handed back as the view the
// manager puts its progress overlay on.
struct RecordingDelegate : VelFaceBookManagerDelegate {
    QList<std::optional<QVariantMap>> profiles;
    QList<bool> uploads;
    View *host = nullptr;
    void userDataFetchedSuccessFully(const std::optional<QVariantMap> &data) override { profiles << data; }
    void uploadedImageSuccessFully(bool ok) override { uploads << ok; }
    View *progressOverlayHost() override { return host; }
};


// A logged request's path includes its query string, so the query items are parsed from it.
QUrlQuery queryOf(const QJsonObject &request)
{
    return QUrlQuery(QUrl(request.value("path").toString()));
}
} // namespace

// The social login and feed dialog against the demo service's provider, with a stand-in browser.
class TstSocialSession : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoService> service;
    qsizetype seenRequests = 0;

    // The service's logged requests since this test function began, whose path starts with prefix.
    QList<QJsonObject> fresh(const QString &prefix) const { return requestsSince(*service, seenRequests, prefix); }
    // Reassigned in init; the manager keeps a pointer to it through setDelegate, so it must
    // outlive each test.
    RecordingDelegate delegate;
    std::unique_ptr<View> host;

    // A shared singleton, so a session or token from one test would reach the next unless init
    // closes it.
    VelFaceBookManager &facebook() { return VelFaceBookManager::sharedManager(); }
    SocialSession *session() { return facebook().activeSession(); }

private slots:
    void initTestCase()
    {
        service = std::make_unique<DemoService>();
        QVERIFY2(service->isRunning(), qPrintable(service->errorString()));
        QVERIFY(Settings::sharedSettings().load(service->clientConfigPath()));
        capturedLogLines();
    }

    void init()
    {
        host = std::make_unique<View>(QRectF(0, 0, 400, 300));
        delegate = RecordingDelegate();
        delegate.host = host.get();
        facebook().setDelegate(&delegate);
        // Closing first clears any session or stored token the previous test left.
        facebook().closeActiveSessionAndClearToken();
        session()->setEndpoints(SocialSession::Endpoints::fromSettings());
        // Restores the default after failure rows that shorten it to 1500 ms.
        session()->setTimeLimitMs(SocialSession::kDefaultTimeLimitMs);
        seenRequests = service->requests().size();
    }

    // One login must send exactly one state notification, open the session, deliver one profile
    // and leave the token out of every log line.
    void loginOpensTheSessionAndFetchesTheProfile()
    {
        BrowserAgent browser;
        int stateChanges = 0;
        NotificationCenter::defaultCenter().addObserver(this, VelNotification::FBStateChange,
                                                        [&](const Notification &) { ++stateChanges; });
        facebook().openSessionWithAllowLoginUI(true);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.profiles.size(), 1, 15000);
        NotificationCenter::defaultCenter().removeObserver(this);
        QCOMPARE(stateChanges, 1);
        QVERIFY(session()->isOpen());
        const QVariantMap profile = delegate.profiles.first().value_or(QVariantMap());
        QCOMPARE(profile.value("id").toString(), QStringLiteral("100001234567"));
        QCOMPARE(profile.value("name").toString(), QStringLiteral("Zoë Lefèvre"));
        QVERIFY(!profile.value("email").toString().isEmpty());

        // The authorization request: loopback redirect, S256 challenge, a long random state.
        const QList<QJsonObject> authorize = fresh("/oauth/authorize");
        QCOMPARE(authorize.size(), 1);
        const QUrlQuery query = queryOf(authorize.first());
        const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
        // A SHA-256 digest is 32 bytes, 256 bits; unpadded base64url needs ceil(256 / 6) = 43
        // characters.
        QCOMPARE(query.queryItemValue("code_challenge").size(), 43);
        QVERIFY(query.queryItemValue("state").size() >= 32);
        QCOMPARE(query.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("basic_info email"));
        // The profile request carries the token only as a bearer header.
        const QList<QJsonObject> me = fresh("/graph/me");
        QCOMPARE(me.size(), 1);
        QCOMPARE(queryOf(me.first()).queryItemValue("fields", QUrl::FullyDecoded),
                 QString::fromLatin1(VelFaceBookManager::kProfileFields));
        // The token must not appear as a query item; the header's first word must be Bearer.
        QVERIFY(!queryOf(me.first()).hasQueryItem("access_token"));
        QCOMPARE(me.first().value("headers").toObject().value("authorization").toString().section(' ', 0, 0),
                 QStringLiteral("Bearer"));

        const QString token = session()->accessToken();
        QVERIFY(!token.isEmpty());
        // When a secret store exists, the stored token must match the session's, and closing must
        // remove it.
        if (hasSecretService()) {
            QCOMPARE(readSecret(SocialSession::kTokenKey).value_or(QString()), token);
            facebook().closeActiveSessionAndClearToken();
            QVERIFY(!readSecret(SocialSession::kTokenKey).has_value());
        }
        QVERIFY(session()->accessToken().isEmpty());
        for (const QString &line : std::as_const(capturedLogLines()))
            QVERIFY2(!line.contains(token), qPrintable(line));
    }

    // reason is a substring expected in the failure text. Only the tampered-verifier row reaches
    // the token endpoint: its redirect passes the local checks and the provider refuses the
    // exchange.
    void failedLoginClosesTheSession_data()
    {
        QTest::addColumn<BrowserAgent::Mode>("mode");
        QTest::addColumn<bool>("tokenRequested");
        QTest::addColumn<QString>("reason");
        QTest::newRow("user refuses") << BrowserAgent::Mode::Deny << false << "access_denied";
        QTest::newRow("forged state") << BrowserAgent::Mode::TamperState << false << "state";
        QTest::newRow("no state") << BrowserAgent::Mode::DropState << false << "state";
        QTest::newRow("wrong verifier at the provider") << BrowserAgent::Mode::TamperChallenge << true << "invalid_grant";
        QTest::newRow("other path of the listener") << BrowserAgent::Mode::StrayPath << false << "unexpected request";
        QTest::newRow("browser never comes back") << BrowserAgent::Mode::NeverReturn << false << "no answer";
    }

    // The overlay is shown beforehand to check failure removes it; exactly one stateChanged
    // carries ClosedLoginFailed and the reason, after which the session reads Closed.
    void failedLoginClosesTheSession()
    {
        QFETCH(BrowserAgent::Mode, mode);
        QFETCH(bool, tokenRequested);
        QFETCH(QString, reason);
        RecordingAlertPresenter alerts;
        BrowserAgent browser(mode);
        // Shortened so the row whose browser never returns times out within the 15 s wait.
        session()->setTimeLimitMs(1500);
        ProgressOverlay::showOverlayAddedTo(host.get(), false);
        QSignalSpy states(session(), &SocialSession::stateChanged);

        facebook().openSessionWithAllowLoginUI(true);
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 15000);
        QCOMPARE(states.first().first().value<SocialSession::State>(), SocialSession::State::ClosedLoginFailed);
        QVERIFY2(states.first().at(1).toString().contains(reason), qPrintable(states.first().at(1).toString()));
        QCOMPARE(session()->state(), SocialSession::State::Closed);
        QVERIFY(session()->accessToken().isEmpty());
        QTRY_VERIFY(!ProgressOverlay::overlayForView(host.get()));
        QCOMPARE(alerts.shown.size(), 1);
        QCOMPARE(alerts.shown.first().spec.message, QStringLiteral("Could not connect to facebook, please try again later."));
        QCOMPARE(alerts.shown.first().spec.cancelButtonTitle, QStringLiteral("Ok"));
        QCOMPARE(fresh("/oauth/token").size(), tokenRequested ? 1 : 0);
        QVERIFY(fresh("/graph/me").isEmpty());
        QVERIFY(delegate.profiles.isEmpty());
        if (hasSecretService())
            QVERIFY(!readSecret(SocialSession::kTokenKey).has_value());
        if (mode == BrowserAgent::Mode::StrayPath)
            QTRY_COMPARE(browser.listenerStatuses, QList<int>{404});
    }

    // The browser delivers the redirect twice: the first gets 200, the second finds the listener
    // closed (status 0), and only one code exchange happens.
    void replayedRedirectFindsNothingListening()
    {
        BrowserAgent browser(BrowserAgent::Mode::RedirectTwice);
        facebook().openSessionWithAllowLoginUI(true);
        QTRY_COMPARE_WITH_TIMEOUT(browser.finishedVisits, 1, 15000);
        QTRY_COMPARE(delegate.profiles.size(), 1);
        QCOMPARE(browser.listenerStatuses.first(), 200);
        QCOMPARE(browser.listenerStatuses.last(), 0); // connection refused: the listener is gone
        QCOMPARE(fresh("/oauth/token").size(), 1);
        QVERIFY(session()->isOpen());
    }

    // NeverReturn keeps the listener open long enough to probe its port from two addresses.
    void listenerAnswersOnLoopbackAddressOnly()
    {
        BrowserAgent browser(BrowserAgent::Mode::NeverReturn);
        facebook().openSessionWithAllowLoginUI(true);
        QTRY_COMPARE(browser.opened.size(), 1);
        const QUrl redirect(QUrlQuery(browser.opened.first()).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        // Bound to 127.0.0.1 alone, the port is closed on every other address of the host,
        // even on the rest of the loopback network.
        QTcpSocket other;
        other.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), quint16(redirect.port()));
        QVERIFY(!other.waitForConnected(3000));
        QTcpSocket own;
        own.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        QVERIFY(own.waitForConnected(3000));
        // The listener is still waiting, so the session is closed here.
        facebook().closeActiveSessionAndClearToken();
    }

    // Pieces split on &, the first = separates key from value, escapes decode as UTF-8 after
    // splitting, a later key replaces an earlier one and a piece without = maps to an empty value;
    // "x%26y%3Dz" thus gives one value "x&y=z".
    void parseURLParams_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("post id") << "post_id=100001234567_1" << QVariantMap{{"post_id", "100001234567_1"}};
        QTest::newRow("escapes decode as UTF-8") << "a=Zo%C3%AB%20L&b=x%26y%3Dz"
                                                 << QVariantMap{{"a", "Zoë L"}, {"b", "x&y=z"}};
        QTest::newRow("later piece wins") << "a=1&a=2" << QVariantMap{{"a", "2"}};
        QTest::newRow("value holds =") << "a=b=c" << QVariantMap{{"a", "b=c"}};
        QTest::newRow("piece without =") << "flag&a=1" << QVariantMap{{"flag", ""}, {"a", "1"}};
        QTest::newRow("empty") << "" << QVariantMap{};
    }

    void parseURLParams()
    {
        QFETCH(QString, query);
        QFETCH(QVariantMap, expected);
        QCOMPARE(VelFaceBookManager::parseURLParams(query), expected);
    }

    void feedDialogReportsTheOutcome_data()
    {
        QTest::addColumn<BrowserAgent::Mode>("mode");
        QTest::addColumn<bool>("published");
        QTest::newRow("published") << BrowserAgent::Mode::Approve << true;
        QTest::newRow("cancelled") << BrowserAgent::Mode::CancelDialog << false;
        QTest::newRow("browser never comes back") << BrowserAgent::Mode::NeverReturn << false;
    }

    // The 1.5 s limit makes the never-returning row report false quickly; every row must report
    // exactly one upload result, and the opened dialog URL must carry the title and author as
    // "'Title' by Author", a loopback redirect and no token.
    void feedDialogReportsTheOutcome()
    {
        QFETCH(BrowserAgent::Mode, mode);
        QFETCH(bool, published);
        BrowserAgent browser(mode);
        facebook().feedDialog()->setTimeLimitMs(1500);
        auto detail = std::make_shared<RecipeDetail>();
        detail->mTitle = QStringLiteral("Fish & Chips");
        detail->mAuthor = QStringLiteral("Zoë");
        detail->mURL = service->url("/recipes/1001").toString();
        detail->mPictureURL = service->url("/pictures/recipe-1001-320x180.jpg").toString();
        detail->mDescriptionText = QStringLiteral("Crisp = good");
        facebook().uploadRecipeWithRecipeModel({}, detail);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.uploads.size(), 1, 15000);
        QCOMPARE(delegate.uploads.first(), published);
        const QUrlQuery query(browser.opened.value(0));
        QCOMPARE(query.queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("'Fish & Chips' by Zoë"));
        QCOMPARE(query.queryItemValue("description", QUrl::FullyDecoded), QStringLiteral("Crisp = good"));
        QCOMPARE(query.queryItemValue("link", QUrl::FullyDecoded), detail->mURL);
        QCOMPARE(QUrl(query.queryItemValue("redirect_uri", QUrl::FullyDecoded)).host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!query.hasQueryItem("access_token"));
    }
};

QTEST_MAIN(TstSocialSession)
#include "tst_socialsession.moc"
