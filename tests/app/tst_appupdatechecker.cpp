/*
 * Tests the app update checker against the demo service's store lookup. initTestCase routes the
 * checker's URL opener and clock to fields of the test class. init then resets the opened URLs,
 * the clock, the reminder default, service faults and settings, so a pause or fault left by one
 * row cannot leak into the next. Each check test sets the installed version in the main bundle and
 * the store version in the service, then starts a check. It waits for the AppInfoDone notification
 * before inspecting the recorded alerts, opened URLs, lookup requests and saved reminder date.
 * Version comparison is also tested directly through the static isNewerVersion.
 */
#include "AppTestEnvironment.h"
#include "support/RecordingAlertPresenter.h"

#include "app/AppUpdateChecker.h"
#include "app/VelNotificationNames.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>
#include <QtTest>

namespace {
// Fixed "now" at which the tests decline the alert; the stored reminder date is compared with its
// seconds since the epoch, and later checks are placed relative to it.
const QDateTime kDeclinedAt = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
// Defaults key under which the checker keeps the time "Remind me later" was chosen; init removes
// it so each test starts unpaused.
constexpr auto kReminderKey = "kAppUpdateCheckerReminderRequestDate";

// Counts the store answers as they are posted.
class StoreAnswers : public QObject {
public:
    // Number of AppInfoDone notifications seen since construction; tests wait for it to reach 1 to
    // know the lookup answer, usable or not, has been handled.
    int count = 0;
    StoreAnswers()
    {
        // Observes from construction on, so each test builds it before calling checkForAppUpdate
        // to count that check's answer.
        NotificationCenter::defaultCenter().addObserver(this, VelNotification::AppInfoDone,
                                                        [this](const Notification &) { ++count; });
    }
};
} // namespace

// The update check against the demo service's store lookup.
class TstAppUpdateChecker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<AppTestEnvironment>();
        QVERIFY2(m_env->ready(), qPrintable(m_env->service.errorString()));
        // Tapping Update then records the URL in m_opened instead of opening anything, and the
        // opener returns true.
        AppUpdateChecker::sharedInstance().setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        // The injected clock lets the pause tests move time forward by setting m_now instead of
        // waiting.
        AppUpdateChecker::sharedInstance().setClock([this] { return m_now; });
    }

    void init()
    {
        m_opened.clear();
        m_now = kDeclinedAt;
        UserDefaults::standardUserDefaults().removeObjectForKey(kReminderKey);
        // Default installed version; alertsOnlyForANewerStoreVersion overrides it per row.
        Bundle::mainBundle().setInfoValue("CFBundleShortVersionString", "1.9");
        QVERIFY(m_env->service.clearFaults());
        // Marks the request log so that requests() in this test counts lookups made from here on.
        m_env->markRequestLog();
        // Reloads client settings from the service config, restoring the store app id that
        // unusableStoreAnswersShowNothing and noStoreAppIdNoCheck overwrite.
        Settings::sharedSettings().load(m_env->service.clientConfigPath());
    }

    void versionsCompareNumberByNumber_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("newer");
        // Parts compare as numbers: "1.10" beats "1.9" because 10 > 9, while a text comparison
        // would order them the other way.
        QTest::newRow("1.10 > 1.9") << "1.10" << "1.9" << true;
        QTest::newRow("1.9 < 1.10") << "1.9" << "1.10" << false;
        QTest::newRow("1.9 > 1.2.5") << "1.9" << "1.2.5" << true;
        QTest::newRow("2.1.5 > 2.1") << "2.1.5" << "2.1" << true;
        QTest::newRow("1.10 > 1.9.9") << "1.10" << "1.9.9" << true;
        QTest::newRow("10.0 > 9.9") << "10.0" << "9.9" << true;
        QTest::newRow("same") << "1.9" << "1.9" << false;
        // A missing part counts as zero, so "1.0" and "1" are equal and neither is newer.
        QTest::newRow("1.0 equals 1") << "1.0" << "1" << false;
        QTest::newRow("1 equals 1.0.0") << "1" << "1.0.0" << false;
        // An empty or non-numeric store version is never newer, so it raises no alert.
        QTest::newRow("empty store version") << "" << "1.0" << false;
        QTest::newRow("store version not a number") << "beta" << "1.0" << false;
        // Spaces around the store version are ignored: " 2.0 " reads as 2.0, newer than 1.9.
        QTest::newRow("surrounding spaces") << " 2.0 " << "1.9" << true;
    }

    void versionsCompareNumberByNumber()
    {
        QFETCH(QString, store);
        QFETCH(QString, installed);
        QFETCH(bool, newer);
        QCOMPARE(AppUpdateChecker::isNewerVersion(store, installed), newer);
    }

    void alertsOnlyForANewerStoreVersion_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("alert");
        QTest::newRow("newer") << "1.0.0" << "1.1" << true;
        QTest::newRow("same") << "1.9" << "1.9" << false;
        QTest::newRow("older") << "2.0" << "1.9" << false;
        QTest::newRow("1.9 installed, 1.10 in the store") << "1.9" << "1.10" << true;
    }

    void alertsOnlyForANewerStoreVersion()
    {
        QFETCH(QString, installed);
        QFETCH(QString, store);
        QFETCH(bool, alert);
        Bundle::mainBundle().setInfoValue("CFBundleShortVersionString", installed);
        QVERIFY(m_env->service.setStoreVersion(store));
        RecordingAlertPresenter alerts;
        StoreAnswers answers;
        AppUpdateChecker::sharedInstance().checkForAppUpdate();
        // QTRY spins the event loop because the lookup answer arrives asynchronously.
        QTRY_COMPARE(answers.count, 1);
        const QString appId = m_env->service.setting(SettingKey::StoreAppId);
        // Exactly one lookup per check, keyed by the store app id taken from the service's
        // settings.
        QCOMPARE(m_env->requests("/lookup?id=" + appId).size(), 1);
        if (!alert) {
            QVERIFY(alerts.shown.isEmpty());
            return;
        }
        QCOMPARE(alerts.shown.size(), 1);
        const AlertSpec &spec = alerts.shown.first().spec;
        QCOMPARE(spec.title, QString("Brantell"));
        QCOMPARE(spec.message, QString("Update to the latest version of Brantell!"));
        QCOMPARE(spec.cancelButtonTitle, QString("Remind me later"));
        QCOMPARE(spec.otherButtonTitle, QString("Update"));

        // Tapping Update opens the store page and must not store a reminder date, which the last
        // check confirms.
        alerts.tap(0, AppUpdateChecker::Update);
        QCOMPARE(m_opened.size(), 1);
        const QUrl page = m_opened.first();
        // Scheme and host are stripped so the path and query compare exactly, while the host is
        // checked separately against the demo service's address.
        QCOMPARE(page.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                 "/WebObjects/MZStore.woa/wa/viewSoftware?id=" + appId + "&mt=8");
        QCOMPARE(page.host(), m_env->service.baseUrl().host());
        QVERIFY(!UserDefaults::standardUserDefaults().objectForKey(kReminderKey).isValid());
    }

    void unusableStoreAnswersShowNothing_data()
    {
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QByteArray>("body");
        // An id the service does not know gets an answer with no results; the other rows keep the
        // real id and replace the lookup body instead.
        QTest::newRow("unknown app: no results") << "999999999" << QByteArray();
        QTest::newRow("no version") << "" << QByteArray(R"({"resultCount":1,"results":[{"trackName":"x"}]})");
        QTest::newRow("results not a list") << "" << QByteArray(R"({"resultCount":1,"results":"2.0"})");
        // The body stops inside a string, so it cannot be parsed as JSON.
        QTest::newRow("malformed body") << "" << QByteArray("{\"results\":[{\"version\":\"9");
    }

    void unusableStoreAnswersShowNothing()
    {
        QFETCH(QString, appId);
        QFETCH(QByteArray, body);
        QVERIFY(m_env->service.setStoreVersion("5.0"));
        if (!appId.isEmpty())
            Settings::sharedSettings().setValue(SettingKey::StoreAppId, appId);
        if (!body.isEmpty())
            QVERIFY(m_env->service.setFault({.path = "/lookup", .replaceBody = true, .body = body}));
        RecordingAlertPresenter alerts;
        StoreAnswers answers;
        AppUpdateChecker::sharedInstance().checkForAppUpdate();
        // Even an unusable answer posts AppInfoDone once, so the wait ends and the empty alert
        // list means no alert rather than a timeout.
        QTRY_COMPARE(answers.count, 1);
        QVERIFY(alerts.shown.isEmpty());
    }

    void noStoreAppIdNoCheck()
    {
        // With an empty store app id the check returns before observing anything, so the
        // observation count stays the same.
        Settings::sharedSettings().setValue(SettingKey::StoreAppId, "");
        const int observations = NotificationCenter::defaultCenter().observationCount();
        AppUpdateChecker::sharedInstance().checkForAppUpdate();
        QCOMPARE(NotificationCenter::defaultCenter().observationCount(), observations);
    }

    void remindMeLaterPausesForAWeek_data()
    {
        QTest::addColumn<qint64>("secondsLater");
        QTest::addColumn<bool>("checks");
        QTest::newRow("an hour") << qint64(3600) << false;
        // 604799 is one second short of 7 × 86400 = 604800; the pause holds until a full week has
        // passed, and at exactly 604800 the check runs again.
        QTest::newRow("one second short of a week") << qint64(604799) << false;
        QTest::newRow("a week") << qint64(604800) << true;
        QTest::newRow("the eighth day") << qint64(8 * 86400) << true;
    }

    void remindMeLaterPausesForAWeek()
    {
        QFETCH(qint64, secondsLater);
        QFETCH(bool, checks);
        QVERIFY(m_env->service.setStoreVersion("2.0"));
        RecordingAlertPresenter alerts;
        StoreAnswers answers;
        AppUpdateChecker::sharedInstance().checkForAppUpdate();
        QTRY_COMPARE(alerts.shown.size(), 1);
        // Remind me later stores the clock's time, kDeclinedAt, as seconds since the epoch and
        // opens no URL.
        alerts.tap(0, AppUpdateChecker::RemindMeLater);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(UserDefaults::standardUserDefaults().doubleForKey(kReminderKey),
                 double(kDeclinedAt.toSecsSinceEpoch()));

        // A later launch: the pause is read back from the defaults file.
        UserDefaults::standardUserDefaults().setFileName(UserDefaults::standardUserDefaults().fileName());
        // How far the clock moves past the stored date decides whether the pause still holds.
        m_now = kDeclinedAt.addSecs(secondsLater);
        const int observations = NotificationCenter::defaultCenter().observationCount();
        AppUpdateChecker::sharedInstance().checkForAppUpdate();
        if (!checks) {
            // Paused: nothing is observed, so nothing was asked.
            QCOMPARE(NotificationCenter::defaultCenter().observationCount(), observations);
            // Only the first check's lookup is in the log.
            QCOMPARE(m_env->requests("/lookup").size(), 1);
            return;
        }
        QTRY_COMPARE(alerts.shown.size(), 2);
        // The second check both posts its answer and shows a second alert.
        QCOMPARE(answers.count, 2);
        QCOMPARE(m_env->requests("/lookup").size(), 2);
    }

private:
    std::unique_ptr<AppTestEnvironment> m_env;
    QList<QUrl> m_opened;
    QDateTime m_now;
};

QTEST_MAIN(TstAppUpdateChecker)
#include "tst_appupdatechecker.moc"
