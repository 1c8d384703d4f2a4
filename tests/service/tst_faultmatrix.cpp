/*
 * Runs a matrix of injected server faults against every request kind the client sends, one row per
 * kind crossed with one fault. initTestCase starts the demo service and sets up a login session,
 * one favorite and a usage tracker with a file-backed queue. Before each run, pointAt rewrites
 * every configured host to either the service or a closed port. A kind's first row records two
 * baselines, a clean answer and a refused one, and each row compares its faulted outcome against
 * them according to the fault. Deadlines are shortened only while a fault is armed; afterwards a
 * clean request, the session, the favorite and a tracked hit are all checked.
 */
#include "app/ConfigurationFile.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "service/VelServiceNotifications.h"
#include "service/VelUserDefaultsKeys.h"
#include "platform/analytics/CrashReporter.h"
#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "model/RecipeTeaser.h"
#include "platform/net/HttpGetOperation.h"
#include "platform/net/HttpOperationQueue.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"
#include "platform/net/RequestLimits.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "subtitle/SFSubtitleParserService.h"
#include "subtitle/SFSubtitleTrack.h"
#include "support/DemoService.h"
#include "support/RecordingAlertPresenter.h"
#include "service/ServiceNotifications.h"
#include "support/NotificationRecorder.h"
#include "support/RecordingScreen.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Every fault the demo service can inject, against every kind of request the client sends: the
// request takes its own failure path (or succeeds where the fault is harmless), the next request
// works, and the session, the favorites and the usage-tracker queue are untouched.
namespace {

// arm turns each fault into service settings; Refused alone has no setting and is produced by a
// closed port instead.
enum class Fault {
    Refused, ResetBeforeHeaders, ResetMidBody, Truncated, StallBeforeHeaders, StallMidBody,
    Status500, Status404, MalformedJson, HugeBody, RedirectSameOrigin, RedirectOtherOrigin,
};

// Row labels for the data table, in the order the rows are generated for each kind.
const QList<QPair<Fault, const char *>> kFaults = {
    {Fault::Refused, "refused"},
    {Fault::ResetBeforeHeaders, "reset before headers"},
    {Fault::ResetMidBody, "reset mid-body"},
    {Fault::Truncated, "truncated body"},
    {Fault::StallBeforeHeaders, "stall before headers"},
    {Fault::StallMidBody, "stall mid-body"},
    {Fault::Status500, "500"},
    {Fault::Status404, "404"},
    {Fault::MalformedJson, "malformed JSON"},
    {Fault::HugeBody, "50 MB body"},
    {Fault::RedirectSameOrigin, "redirect same origin"},
    {Fault::RedirectOtherOrigin, "redirect other origin"},
};

// Enough of an answer to tell a whole one from a damaged one.
QString digest(const QVariant &data)
{
    // Lists and maps are reduced to their element count, so answers of equal shape compare equal
    // across runs.
    if (data.metaType().id() == QMetaType::QVariantList)
        return QStringLiteral("list:%1").arg(data.toList().size());
    if (data.metaType().id() == QMetaType::QVariantMap)
        return QStringLiteral("map:%1").arg(data.toMap().size());
    // A login answers a new session id each time: its shape is what counts.
    if (data.canConvert<QString>())
        return QStringLiteral("text:%1").arg(data.toString().size());
    // Any other value is reduced to its type name and whether it is null.
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(data.typeName())).arg(data.isNull());
}

// Spins the event loop until the predicate holds or the deadline passes (30 s by default); returns
// false on timeout.
bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    return QTest::qWaitFor(done, ms);
}

// Deadline applied to each limited request kind during a faulted run, so stalls end at 1.5 s
// instead of holding the row.
constexpr int kShortDeadlineMs = 1500;
// Two-cue subtitle file served from the media folder; its clean parse is the subtitle baseline.
const QString kSrt = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nBye\n");

} // namespace

class TstFaultMatrix : public QObject {
    Q_OBJECT
public:
    // One kind of request: the path it reaches, whether it carries credentials (a token, a
    // session id, a key or a body) and whether its outcome depends on the body it reads. `run`
    // sends it against `base` and returns its outcome as text, or an empty text when it never
    // ended.
    struct Kind {
        QString name;
        // The service arms the fault on this path.
        QString path;
        // When true, a cross-origin redirect must end like a refused connection; otherwise
        // following it is also accepted.
        bool credentialed = true;
        // When true, a malformed body must change the outcome from the clean one.
        bool readsBody = true;
        std::function<QString(TstFaultMatrix *, const QString &base)> run;
    };

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyFaultAgainstEveryRequestKind_data();
    void everyFaultAgainstEveryRequestKind();

private:
    static QList<Kind> kinds();
    void pointAt(const QString &base);
    QString runManager(const QString &base, const std::function<void(VelNetworkManager *)> &send);
    QString runPage(const QString &url);
    QString runPicture(const QString &base);
    QString runSubtitle(const QString &base);
    QString runTracker(const QString &base);
    QString runCrashUpload(const QString &base);
    QString freshSession();
    bool arm(Fault fault, const QString &path);
    QString outcome(const Kind &kind, const QString &base);

    QTemporaryDir m_dir; // the media the service serves, the caches, the tracker's queue
    std::unique_ptr<TestEnvironment> m_env;
    // Points into m_env, which owns the service, and stays valid only while m_env lives.
    DemoService *m_service = nullptr;
    std::unique_ptr<UsageTracker> m_tracker;
    // Settings snapshot taken after setup; pointAt restores it before rewriting hosts, so every
    // run starts from the demo URLs.
    std::optional<Settings> m_settings;
    // Session from the setup login, checked after every row in both defaults and globals.
    QString m_session;
    // URL of a local port that was opened and then closed, used for refused connections.
    QString m_deadBase;
    // Clean outcome under each kind's name, and the outcome against the dead base under the name
    // plus " refused".
    QHash<QString, QString> m_baseline;
    // Numbers the picture URLs so no address repeats.
    int m_pictureCounter = 0;
    // Numbers the crash report files so each upload has its own name.
    int m_caseCounter = 0;
};

QList<TstFaultMatrix::Kind> TstFaultMatrix::kinds()
{
    using M = VelNetworkManager;
    // Wraps one manager request as a kind that is neither credentialed nor body-reading, run
    // through runManager against the chosen base.
    auto manager = [](const char *name, const char *path, std::function<void(M *, TstFaultMatrix *, QString)> send) {
        // Whether a malformed body or a cross-origin redirect reaches this type's failure path
        // depends on its address and interpretation (tst_networkmanager covers both per type);
        // here they must only end cleanly.
        return Kind{QString::fromLatin1(name), QString::fromLatin1(path), false, false,
                    [send](TstFaultMatrix *t, const QString &base) {
                        // The inner lambda uses send, t and base only during runManager's call.
                        return t->runManager(base, [&](M *m) { send(m, t, base); });
                    }};
    };
    const QString token = QStringLiteral("&auth-token=");
    return {
        manager("channel list (20)", "/index.php", [](M *m, auto, auto) { m->requestForChannelCategories(); }),
        manager("teasers (0)", "/4.0/search", [](M *m, auto, auto) { m->requestForRecipeTeasers("chicken", 0); }),
        manager("channel teasers (1)", "/browse/teasers.php", [](M *m, auto, QString base) {
            m->requestForChannelTeaser(base + "/browse/teasers.php?channel=quick&sub=weeknight");
        }),
        manager("search (2)", "/recipes.php", [](M *m, auto, QString base) {
            // The token is read at send time, after pointAt has restored the settings.
            m->requestToSearch(base + "/recipes.php?searchType=search&keys=soup&appId=4&siteId=46&auth-token="
                               + Settings::sharedSettings().value(SettingKey::AccessToken));
        }),
        manager("recipe detail (3)", "/recipeInfo.php", [](M *m, auto, auto) { m->requestForRecipeDetail("1001"); }),
        manager("favorite detail (4)", "/recipeInfo.php", [](M *m, auto, auto) { m->requestForFavRecipeDetail("1001"); }),
        manager("filter categories (5)", "/categoryMapper.php", [](M *m, auto, auto) { m->requestForSearchCategory(); }),
        manager("like remove (7)", "/1.0/like/remove", [](M *m, auto, auto) { m->requestForRecipeLikeRemove("1001"); }),
        manager("favorite add (9)", "/addFavorite.php", [](M *m, TstFaultMatrix *t, auto) {
            // Uses the setup session, so a clean run acts for the logged-in user.
            m->requestForFavoriteItemAdd("401001", t->m_session);
        }),
        manager("favorite remove (10)", "/removeFavorite.php", [](M *m, TstFaultMatrix *t, auto) {
            m->requestForFavRecipeDeleteWithSessionID(t->m_session, "409999");
        }),
        manager("favorites (11)", "/getFavorites.php", [](M *m, auto, auto) { m->requestForFavList(); }),
        manager("favorites after login (29)", "/getFavorites.php", [](M *m, auto, auto) {
            // Sets the request type before sending, so this row differs from plain favorites only
            // in mReqType.
            m->mReqType = VelRequestType::FavoriteListAfterLogin;
            m->requestForFavList();
        }),
        manager("diary gallery (13)", "/2.0/pic/list", [](M *m, TstFaultMatrix *t, auto) {
            m->requestForFoodImageGallery(t->m_session);
        }),
        manager("diary item (14)", "/2.0/pic/doc_info", [](M *m, auto, auto) { m->requestFoodItemDetail("1"); }),
        manager("diary delete (16)", "/2.0/pic/delete", [token](M *m, auto, QString base) {
            m->requestDeleteFoodItem(base + "/2.0/pic/delete?id=no-such-item" + token
                                     + Settings::sharedSettings().value(SettingKey::FoodDiaryToken));
        }),
        manager("spinner categories (19)", "/spinner.php", [](M *m, auto, QString base) {
            // The URL is built from base, so the closed-port base reaches this request too.
            m->requestForSpinnerCategories(base + "/spinner.php?auth-token="
                                           + Settings::sharedSettings().value(SettingKey::AccessToken));
        }),
        manager("social login (21)", "/tplogin.php", [](M *m, auto, auto) {
            m->requestForSessionIDwithFbID("id=100001234567&service=facebook&email=z%40x&username=Z");
        }),
        manager("session check (22)", "/1.0/auth/", [](M *m, TstFaultMatrix *t, auto) {
            m->requestForSessionIDValidation(t->m_session);
        }),
        manager("login (23)", "/login.php", [](M *m, auto, auto) { m->requestForVelmoLoginWithURL("user=demo&pass=demo"); }),
        manager("ads info (24)", "/1.0/ads", [](M *m, auto, auto) { m->requestForAdsInfo(); }),
        manager("store lookup (25)", "/lookup", [](M *m, auto, auto) {
            // The store app id comes from the restored settings.
            m->getAppInfo(Settings::sharedSettings().value(SettingKey::StoreAppId));
        }),
        manager("usage log (26)", "/applog.php", [](M *m, auto, auto) { m->appLoggerWithDocID("401001", "recipe"); }),
        manager("logout (28)", "/logout.php", [](M *m, TstFaultMatrix *t, auto) { m->requestForLogOut(t->freshSession()); }),
        manager("launch message (30)", "/action.php", [](M *m, auto, auto) {
            // The request type is set first, as with favorites after login.
            m->mReqType = VelRequestType::InitialLaunchAlert;
            m->initialLaunchAlertRequest();
        }),
        Kind{"browse subcategory list", "/browse/channel.php", false, false,
             [](TstFaultMatrix *t, const QString &base) { return t->runPage(base + "/browse/channel.php?id=quick"); }},
        Kind{"browse page", "/browse/teasers.php", false, false, [](TstFaultMatrix *t, const QString &base) {
                 return t->runPage(base + "/browse/teasers.php?channel=quick&sub=weeknight&start-index=0&max-results=20");
             }},
        Kind{"picture", "/pictures/", false, true, &TstFaultMatrix::runPicture},
        Kind{"subtitle download", "/media/", false, true, &TstFaultMatrix::runSubtitle},
        Kind{"tracker dispatch", "/analytics/collect", true, false, &TstFaultMatrix::runTracker},
        Kind{"crash upload", "/crash/reports", true, false, &TstFaultMatrix::runCrashUpload},
    };
}

void TstFaultMatrix::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The subtitle file is written before the environment starts, since the service is launched
    // with this media folder.
    QDir(m_dir.path()).mkpath("media");
    QFile srt(m_dir.filePath("media/subs.srt"));
    QVERIFY(srt.open(QIODevice::WriteOnly));
    srt.write(kSrt.toUtf8());
    srt.close();
    m_env = std::make_unique<TestEnvironment>(QStringList{"--media", m_dir.filePath("media")});
    m_service = &m_env->service;
    // Stops the whole case with the environment's error if the demo service did not come up.
    QVERIFY2(m_env->ready(), qPrintable(m_env->errorString()));
    // Reachability is pointed at the demo service.
    Settings::sharedSettings().setValue(SettingKey::ReachabilityHost, m_service->baseUrl().toString());
    // The snapshot is taken after the reachability change, so every later restore keeps it.
    m_settings = Settings::sharedSettings();
    // An 8 MiB disk cache (8 << 20 bytes) under pictures.
    NetworkAccess::enableDiskCache(8 << 20, m_dir.filePath("pictures"));

    QTcpServer closed;
    // Listening and then closing yields a local port that refuses connections.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_deadBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    m_session = freshSession();
    // An empty id means the setup login failed, and the case stops.
    QVERIFY(!m_session.isEmpty());
    // The session goes into both defaults and globals, and each row checks both against m_session.
    UserDefaults::standardUserDefaults().setObject(m_session, VelUserDefaultsKey::SessionID);
    VelAppGlobals::sharedAppGlobals().setMSessionID(m_session);
    // A single favorite with id 1001, checked with isFavorite after every row.
    auto favorites = std::make_shared<RecipeTeaserList>();
    favorites->append(std::make_shared<RecipeTeaser>());
    favorites->first()->mRecipeID = QStringLiteral("1001");
    VelAppGlobals::sharedAppGlobals().setMFavoritesArray(favorites);

    UsageTracker::Config config;
    config.queueFile = m_dir.filePath("state/queue.jsonl");
    m_tracker = std::make_unique<UsageTracker>(config);
    // Tracked hits queue in queue.jsonl until a dispatch sends them.
    m_tracker->start(Settings::sharedSettings().value(SettingKey::AnalyticsAccountId), 0);
}

void TstFaultMatrix::cleanupTestCase()
{
    // Puts the request limits back to their defaults for anything that runs after this case.
    RequestLimits::restoreDefaults();
}

// Every host, collector and URL format at `base` (the demo service or a closed port).
void TstFaultMatrix::pointAt(const QString &base)
{
    Settings &settings = Settings::sharedSettings();
    // Restoring the snapshot first means a previous base never lingers in a host value.
    settings = *m_settings;
    const QString demo = m_service->baseUrl().toString();
    for (const char *key : {SettingKey::RecordApiHost, SettingKey::ContentApiHost, SettingKey::StoreLookupHost,
                            SettingKey::AppLoggerUrl, SettingKey::CategoryMapperUrl,
                            SettingKey::AnalyticsCollectorUrl, SettingKey::CrashCollectorUrl})
        settings.setValue(key, QString(settings.value(key)).replace(demo, base));
    // Reloads the bundled configuration into the globals after the hosts change.
    VelAppGlobals::sharedAppGlobals().setMConfigDict(
        ConfigurationFile::load(Bundle::mainBundle().resourcePath() + "/ConfigurationFile.plist"));
}

QString TstFaultMatrix::freshSession()
{
    struct Collect : UrlConnectionDelegate {
        QByteArray body;
        bool over = false;
        void connectionDidReceiveData(UrlConnection *, const QByteArray &data) override { body += data; }
        void connectionDidFinishLoading(UrlConnection *) override { over = true; }
        void connectionDidFailWithError(UrlConnection *, const QString &) override { over = true; }
    } collect;
    // Logs in with a raw POST to the demo service, using the snapshot's access token.
    const QString target = QStringLiteral("/login.php?appId=4&siteId=46&auth-token=%1&deviceId=matrix")
                               .arg(m_settings->value(SettingKey::AccessToken));
    UrlConnection login({.url = m_service->url(target), .httpMethod = "POST", .httpBody = "user=demo&pass=demo"},
                        &collect);
    login.start();
    // Data arrives in chunks and is appended to the body; on a timeout or a failure the body stays
    // partial or empty.
    waitFor([&] { return collect.over; });
    const QJsonObject root = QJsonDocument::fromJson(collect.body).object();
    // Takes the top-level session-id and falls back to data.session-id; it returns empty when
    // neither is present.
    return root.value("session-id").toString(root.value("data").toObject().value("session-id").toString());
}

QString TstFaultMatrix::runManager(const QString &base, const std::function<void(VelNetworkManager *)> &send)
{
    pointAt(base);
    RecordingAlertPresenter alerts;
    NotificationRecorder posted(serviceNotifications());
    RecordingScreen screen;
    // An empty outcome means the screen never saw the request end.
    if (!screen.send(send))
        return QString();
    QStringList seen;
    // Each callback becomes "ok type digest" or "fail type message", in arrival order.
    for (const RecordingScreen::Call &call : screen.calls)
        seen << (call.ok ? QStringLiteral("ok %1 %2").arg(call.type).arg(digest(call.data))
                         : QStringLiteral("fail %1 %2").arg(call.type).arg(call.message));
    // The notification names follow, then the alert messages, all joined by " | " after "ended: ".
    seen << posted.names();
    for (const auto &alert : alerts.shown)
        seen << alert.spec.message;
    return QStringLiteral("ended: ") + seen.join(QLatin1String(" | "));
}

QString TstFaultMatrix::runPage(const QString &url)
{
    HttpOperationQueue queue;
    HttpGetOperationPtr operation = HttpGetOperation::create(QUrl(url));
    QString result;
    operation->setCompletion(
        [&](HttpGetOperation *, const QByteArray &body) {
            // A success is summarized by the MD5 of the body, so any damaged byte changes the
            // outcome.
            result = QStringLiteral("ok ") + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
        },
        [&](HttpGetOperation *, const QString &) { result = QStringLiteral("failed"); });
    queue.addOperation(operation);
    // An empty result means the operation never completed within the wait.
    if (!waitFor([&] { return !result.isEmpty(); }))
        return QString();
    return result;
}

QString TstFaultMatrix::runPicture(const QString &base)
{
    // A new address each time, so neither cache answers in place of the network.
    const QUrl url(base + QStringLiteral("/pictures/recipe-%1-120x90.jpg").arg(++m_pictureCounter));
    QString result;
    QObject context;
    // Asks for a 60x45 picture; the callback stores either "no picture" or the size it received.
    ImageLoader::sharedLoader().load(url, QSize(60, 45), &context, [&](const QImage &image) {
        result = image.isNull() ? QStringLiteral("no picture")
                                : QStringLiteral("picture %1x%2").arg(image.width()).arg(image.height());
    });
    if (!waitFor([&] { return !result.isEmpty(); }))
        return QString();
    return result;
}

QString TstFaultMatrix::runSubtitle(const QString &base)
{
    QString result;
    QObject context;
    SFSubtitleParserService::subtitleTracksFromContentURL(
        QUrl(base + QStringLiteral("/media/subs.srt")), QStringLiteral("en"), &context,
        [&](SFSubtitleTrackList tracks) {
            // An empty track list reads as "no subtitles"; otherwise the count is reported.
            result = tracks.isEmpty() ? QStringLiteral("no subtitles")
                                      : QStringLiteral("tracks %1").arg(tracks.size());
        });
    if (!waitFor([&] { return !result.isEmpty(); }))
        return QString();
    return result;
}

namespace {
// An outcome without the transport's own words: "ended: fail 5 timed out" -> "ended: fail 5".
QString failurePath(const QString &outcome)
{
    // Keeps only the first three space-separated words, "ended:", "fail" and the request type;
    // other outcomes pass through whole.
    return outcome.startsWith(QLatin1String("ended: fail ")) ? outcome.section(QLatin1Char(' '), 0, 2)
                                                             : outcome;
}
} // namespace

// The earlier rows leave more hits than one batch holds, and a delivered batch makes the tracker
// send the next one at once: the dispatch is over only when the queue is empty or a batch failed.
QString TstFaultMatrix::runTracker(const QString &base)
{
    pointAt(base);
    // Queues one hit so the dispatch always has something to send.
    m_tracker->trackEvent("matrix", "dispatch", "probe", 1);
    QSignalSpy finished(m_tracker.get(), &UsageTracker::dispatchFinished);
    // dispatch returns false when nothing goes out.
    if (!m_tracker->dispatch())
        return QStringLiteral("nothing to send");
    const auto settled = [&] {
        // Settled when the last batch failed, or when it succeeded with the queue drained.
        return !finished.isEmpty() && (!finished.last().first().toBool() || m_tracker->queuedHits().isEmpty());
    };
    if (!waitFor(settled))
        return QString();
    return finished.last().first().toBool() ? QStringLiteral("delivered") : QStringLiteral("kept");
}

QString TstFaultMatrix::runCrashUpload(const QString &base)
{
    pointAt(base);
    const QString reports = m_dir.filePath("crashes");
    QDir().mkpath(reports);
    // The counter starts the names at 1001, so each row writes its own report file.
    QFile report(reports + QStringLiteral("/%1-1.crash").arg(1000 + ++m_caseCounter));
    if (!report.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write a report");
    report.write("signal: 11 SIGSEGV\nbacktrace:\n");
    report.close();
    CrashReporter reporter(reports);
    QSignalSpy finished(&reporter, &CrashReporter::sendingFinished);
    reporter.sendPendingReports(Settings::sharedSettings().value(SettingKey::CrashReporterKey));
    if (!waitFor([&] { return !finished.isEmpty(); }))
        return QString();
    // Counts the reports left over and then deletes them, so the next row starts with only its own
    // report.
    const int left = int(reporter.pendingReports().size());
    for (const QString &path : reporter.pendingReports())
        QFile::remove(path);
    return left == 0 ? QStringLiteral("delivered") : QStringLiteral("kept");
}

bool TstFaultMatrix::arm(Fault fault, const QString &path)
{
    DemoService::Fault f;
    f.path = path;
    switch (fault) {
    case Fault::Refused: return true; // the address is a closed port instead
    case Fault::ResetBeforeHeaders: f.drop = true; f.reset = true; break;
    case Fault::ResetMidBody: f.truncate = true; f.reset = true; break;
    case Fault::Truncated: f.truncate = true; break;
    // A 600 s delay, far beyond kShortDeadlineMs, so only the deadline ends the request.
    case Fault::StallBeforeHeaders: f.delayMs = 600000; break;
    case Fault::StallMidBody: f.stall = true; break;
    case Fault::Status500: f.status = 500; break;
    case Fault::Status404: f.status = 404; break;
    case Fault::MalformedJson: f.replaceBody = true; f.body = "{\"status\":\"ok\",\"results\":[{\"id\":"; break;
    // 50 MiB, that is 50 << 20 bytes.
    case Fault::HugeBody: f.bodyBytes = 50LL << 20; break;
    // times = 1 arms a single redirect.
    case Fault::RedirectSameOrigin: f.redirect = QStringLiteral("self"); f.times = 1; break;
    case Fault::RedirectOtherOrigin: f.redirect = QStringLiteral("other"); f.times = 1; break;
    }
    // False when the service rejects the fault, which fails the row through QVERIFY.
    return m_service->setFault(f);
}

QString TstFaultMatrix::outcome(const Kind &kind, const QString &base)
{
    return kind.run(this, base);
}

void TstFaultMatrix::everyFaultAgainstEveryRequestKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fault");
    const QList<Kind> all = kinds();
    // One row per kind and fault, labeled "kind x fault", with both passed as ints.
    for (int k = 0; k < all.size(); ++k) {
        for (const auto &[fault, name] : kFaults)
            QTest::addRow("%s x %s", qPrintable(all[k].name), name) << k << int(fault);
    }
}

void TstFaultMatrix::everyFaultAgainstEveryRequestKind()
{
    QFETCH(int, kind);
    QFETCH(int, fault);
    // kinds() is rebuilt for each row; its order matches the indices the data function used.
    const Kind k = kinds().at(kind);
    const Fault f = Fault(fault);
    const QString demo = m_service->baseUrl().toString();
    // Each row starts with no faults and default limits, whatever the previous row left behind.
    QVERIFY(m_service->clearFaults());
    RequestLimits::restoreDefaults();

    // The outcomes to compare with: a clean answer, and a connection that never came.
    if (!m_baseline.contains(k.name)) {
        // Baselines are taken once per kind name, on that kind's first row, with no fault armed
        // and default limits.
        const QString clean = outcome(k, demo);
        const QString refused = outcome(k, m_deadBase);
        QVERIFY2(!clean.isEmpty() && !refused.isEmpty(), qPrintable(k.name));
        // The two baselines must differ, otherwise no comparison could tell a fault from a
        // success.
        QVERIFY2(clean != refused, qPrintable(clean));
        m_baseline.insert(k.name, clean);
        m_baseline.insert(k.name + QLatin1String(" refused"), refused);
    }
    const QString clean = m_baseline.value(k.name);
    const QString failed = m_baseline.value(k.name + QLatin1String(" refused"));

    // Something in the tracker queue that must survive whatever happens next.
    const QString label = QStringLiteral("case-%1-%2").arg(kind).arg(fault);
    // A labeled hit per row, looked for at the end in the queue or at the service.
    m_tracker->trackEvent("matrix", "case", label, 1);

    QVERIFY(arm(f, k.path));
    for (RequestKind limited : {RequestKind::ServiceAnswer, RequestKind::Picture, RequestKind::Subtitle,
                                RequestKind::Upload})
        RequestLimits::setForKind(limited, {RequestLimits::forKind(limited).maxBodyBytes, kShortDeadlineMs});
    // A Refused row runs against the dead base; every other fault runs against the armed service.
    const QString got = outcome(k, f == Fault::Refused ? m_deadBase : demo);
    // Limits and faults are undone before the checks, so the follow-up clean request meets a
    // normal service.
    RequestLimits::restoreDefaults();
    QVERIFY(m_service->clearFaults());
    QVERIFY2(!got.isEmpty(), "the request never ended");

    switch (f) {
    case Fault::RedirectSameOrigin:
        // A same-origin redirect must be followed without changing the outcome.
        QCOMPARE(got, clean);
        break;
    case Fault::RedirectOtherOrigin:
        // Credentialed requests must end like a refused connection; the others may either follow
        // the redirect or fail that way.
        if (k.credentialed)
            QCOMPARE(failurePath(got), failurePath(failed));
        else
            QVERIFY2(got == clean || failurePath(got) == failurePath(failed), qPrintable(got));
        break;
    case Fault::Status500:
    case Fault::Status404:
        // An error status must not look like the clean answer.
        QVERIFY2(got != clean, qPrintable(got));
        break;
    case Fault::MalformedJson:
        // Pictures, subtitles and pages must not pass for whole; a collector's body is not read.
        if (k.readsBody)
            QVERIFY2(got != clean, qPrintable(got));
        break;
    default:
        // A transport fault, a cut or endless answer: the same path as no connection at all.
        QCOMPARE(failurePath(got), failurePath(failed));
    }

    // The next request works.
    QCOMPARE(outcome(k, demo), clean);

    // Session and favorites untouched; the tracked hit still queued or delivered.
    QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID), m_session);
    QCOMPARE(VelAppGlobals::sharedAppGlobals().mSessionID(), m_session);
    QVERIFY(VelAppGlobals::sharedAppGlobals().isFavorite(QStringLiteral("1001")));
    bool queued = false;
    for (const TrackerHit &hit : m_tracker->queuedHits())
        queued = queued || hit.label == label;
    // A hit that is no longer queued was dispatched, so the service's analytics record must
    // contain its label.
    if (!queued) {
        QByteArray delivered;
        QCOMPARE(m_service->admin("GET", QStringLiteral("analytics"), {}, &delivered), 200);
        QVERIFY2(delivered.contains(label.toUtf8()), qPrintable(label));
    }
}

QTEST_MAIN(TstFaultMatrix)
#include "tst_faultmatrix.moc"
