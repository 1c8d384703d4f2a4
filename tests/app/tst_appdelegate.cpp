/*
 * Drives VelAppDelegate through launch, activation and resignation against the demo service of
 * AppTestEnvironment, with the storyboard factories replaced so each root screen is a
 * FakeRootScreen whose cast answers can be set and whose discover-timer starts are counted.
 * RecordingDelegate logs each overridden launch step and then calls the base, which pins the
 * launch order. NotificationLog records which notifications a resignation posts. Window state
 * changes go through minimize, restore, hide and show, with events processed after each so the
 * delegate sees the window system's report before the next step. init resets factories, launch
 * message, faults, store version, request mark and rating launch count, so each test counts only
 * its own requests and launches.
 */
#include "AppTestEnvironment.h"
#include "support/RecordingAlertPresenter.h"

#include "app/AppUpdateChecker.h"
#include "app/VelAppDelegate.h"
#include "app/VelNotificationNames.h"
#include "app/VelRootScreen.h"
#include "platform/analytics/CrashReporter.h"
#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QtTest>

namespace {
// A root screen that answers the cast questions as told and counts what it is asked.
class FakeRootScreen : public ViewController, public VelRootScreen {
public:
    // Returned by isCastConnected; a test sets it after launch to pick which notifications a
    // resignation posts.
    bool castConnected = false;
    bool playingMedia = false;
    // Incremented on each startCastDeviceDiscoverTimer call; the tests expect one start per
    // activation.
    int discoverTimerStarts = 0;
    // Keeps the menu the delegate hands over, so the phone launch can compare it with
    // getMenuViewController().
    ViewControllerPtr menu;

    bool isCastConnected() const override { return castConnected; }
    bool isPlayingMedia() const override { return playingMedia; }
    void startCastDeviceDiscoverTimer() override { ++discoverTimerStarts; }
    void setMenuViewController(const ViewControllerPtr &m) override { menu = m; }
};

// Records the launch steps as they run, then runs them.
class RecordingDelegate : public VelAppDelegate {
public:
    QStringList steps;
    // This step is public in the base, unlike the protected steps below; like them it logs and
    // then runs the real step.
    void startYuMeAdSDK() override
    {
        steps << "ad SDK";
        VelAppDelegate::startYuMeAdSDK();
    }

protected:
    // Each override logs its name before calling the base, so the recorded list is the order in
    // which the real steps ran.
    void startCrashReporter() override
    {
        steps << "crash reporter";
        VelAppDelegate::startCrashReporter();
    }
    void buildRootScreen() override
    {
        steps << "root screen";
        VelAppDelegate::buildRootScreen();
    }
    void startUpdateCheck() override
    {
        steps << "update check";
        VelAppDelegate::startUpdateCheck();
    }
    void startTracker() override
    {
        steps << "tracker";
        VelAppDelegate::startTracker();
    }
    void trackLaunchPage() override
    {
        steps << "launch page";
        VelAppDelegate::trackLaunchPage();
    }
};

// Collects the names of posted notifications.
class NotificationLog : public QObject {
public:
    QStringList names;
    // Registers one observer per watched name; every posted notification with such a name is
    // appended to names in posting order.
    explicit NotificationLog(const QStringList &watched)
    {
        for (const QString &name : watched)
            NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const Notification &n) { names << n.name; });
    }
};

// Maps a form name such as "tablet" or "phone" to the device idiom the delegate reads.
void setForm(const QString &form)
{
    Device::currentDevice().setUserInterfaceIdiom(Device::idiomFromForm(form));
}

// What the window system reports when another window takes the keyboard focus, or gives it back.
void moveFocus(bool toUs)
{
    emit qGuiApp->applicationStateChanged(toUs ? Qt::ApplicationActive : Qt::ApplicationInactive);
}

// The window system answers a state change with its own report of it; that report is taken in
// before the next step, as a viewer's next click would come after it.
void minimize(VelAppDelegate &delegate)
{
    delegate.window()->showMinimized();
    QCoreApplication::processEvents();
}

void restore(VelAppDelegate &delegate)
{
    delegate.window()->showNormal();
    QCoreApplication::processEvents();
}
} // namespace

// The application delegate against the demo service: the launch in both forms, becoming and
// resigning active, the launch message.
class TstAppDelegate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Built once for the whole run; every test uses the same demo service.
        m_env = std::make_unique<AppTestEnvironment>();
        // If the demo service did not come up, all tests stop here with the service's own error
        // text.
        QVERIFY2(m_env->ready(), qPrintable(m_env->service.errorString()));
        // The update checker's opener is replaced so an update alert never starts a browser.
        AppUpdateChecker::sharedInstance().setUrlOpener([](const QUrl &) { return true; });
    }

    void init()
    {
        // Each test starts from a clean registry; every root screen the factories build is
        // appended to m_roots so tests can reach the screen the delegate made.
        Storyboard::unregisterAll();
        m_roots.clear();
        for (const auto &[board, id] : {std::pair{"MainStoryboard", "VelBrowseViewController"},
                                        std::pair{"main_iPhone", "VelCategoryViewController"}})
            Storyboard::registerFactory(board, id, [this] {
                auto screen = ViewController::create<FakeRootScreen>();
                m_roots << screen;
                return screen;
            });
        // The phone menu is a plain ViewController; the launch test only checks how it is wrapped
        // and handed over.
        Storyboard::registerFactory("main_iPhone", "VelMenuViewController",
                                    [] { return ViewController::create<ViewController>(); });
        setForm("tablet");
        // By default no launch message: no alert, and the rating prompt is told, which the launch
        // count shows.
        QVERIFY(m_env->service.setLaunchMessage(QJsonObject{{"status", "No"}}));
        QVERIFY(m_env->service.clearFaults());
        QVERIFY(m_env->service.setStoreVersion("0.9")); // no update alert among the alerts here
        // From here requests() counts only what this test makes the service receive.
        m_env->markRequestLog();
        // Starts the rating launch count from zero for every test.
        UserDefaults::standardUserDefaults().removeObjectForKey(RatingPrompt::kLaunchCountKey);
    }

    void cleanup()
    {
        // Let what the test's window left queued pass before the next delegate starts.
        QCoreApplication::processEvents();
    }

    void launchRunsInOrderAndBuildsTheForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QString>("launchPage");
        QTest::addColumn<QString>("deviceType");
        // Each form gets its own window size, launch page path and deviceType value in the
        // launch-message request.
        QTest::newRow("tablet") << "tablet" << QSize(1024, 768) << "/brantell_iPad Launched" << "tablet";
        QTest::newRow("phone") << "phone" << QSize(320, 568) << "/brantell_iPhone Launched" << "phone";
    }

    void launchRunsInOrderAndBuildsTheForm()
    {
        QFETCH(QString, form);
        QFETCH(QSize, windowSize);
        QFETCH(QString, launchPage);
        QFETCH(QString, deviceType);
        setForm(form);
        // A crash report of an earlier run: the started reporter delivers it with its key.
        const QString reports = CrashReporter::defaultReportDirectory();
        QVERIFY(QDir().mkpath(reports));
        // A report left on disk before launch, so the delivery counted at /crash/reports comes
        // from the started reporter.
        QFile report(reports + "/1700000000-42.crash");
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write("signal: 11 SIGSEGV\nversion: Brantell 1.0.0 (1)\nbacktrace:\n");
        report.close();
        // Removes any stored reminder date before the launch whose /lookup request is counted
        // below.
        UserDefaults::standardUserDefaults().removeObjectForKey("kAppUpdateCheckerReminderRequestDate");
        // Stopped first, so the isStarted check below reflects the delegate's tracker step.
        UsageTracker::sharedTracker().stop();

        RecordingDelegate delegate;
        QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
        const QStringList order{"crash reporter", "root screen", "update check", "ad SDK", "tracker",
                                "launch page"};
        // The steps must run in exactly this order.
        QCOMPARE(delegate.steps, order);

        QCOMPARE(VelAppDelegate::sharedAppDelegate(), &delegate);
        Window *window = delegate.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QString("Brantell"));
        QCOMPARE(window->size(), windowSize);
        // The factory is asked exactly once for a root screen.
        QCOMPARE(m_roots.size(), 1);
        QVERIFY(delegate.fetchRootViewController() == m_roots.first());
        QVERIFY(UsageTracker::sharedTracker().isStarted());
        const QList<TrackerHit> hits = UsageTracker::sharedTracker().queuedHits();
        QVERIFY(!hits.isEmpty());
        // The launch page view is the newest queued hit.
        QCOMPARE(hits.last().kind, TrackerHit::Kind::PageView);
        QCOMPARE(hits.last().path, launchPage);

        // Phone: a side menu container whose left menu is a navigation controller with a hidden
        // bar, and the same menu handed to the root screen.
        if (form == "phone") {
            auto *container = dynamic_cast<SideMenuContainer *>(window->rootViewController().get());
            QVERIFY(container);
            const ViewControllerPtr menu = delegate.getMenuViewController();
            QVERIFY(menu);
            QVERIFY(m_roots.first()->menu == menu);
            auto *menuNavigation = dynamic_cast<NavigationController *>(container->leftMenuViewController().get());
            QVERIFY(menuNavigation && menuNavigation->isNavigationBarHidden());
        } else {
            // Tablet: a navigation controller at the root and no menu.
            QVERIFY(dynamic_cast<NavigationController *>(window->rootViewController().get()));
            QVERIFY(!delegate.getMenuViewController());
        }

        // The network side of the launch: the store lookup, the delivered crash report, and the
        // first activation's launch-message request right after.
        QTRY_COMPARE(m_env->requests("/lookup").size(), 1);
        QTRY_COMPARE(m_env->requests("/crash/reports").size(), 1);
        QTRY_COMPARE(m_env->ratingLaunchCount(), 1); // no launch message: the rating prompt is told
        // By the time the launch is counted, exactly one launch-message request has been made.
        QCOMPARE(m_env->requests("/action.php").size(), 1);
        QVERIFY(m_env->requests("/action.php").first().value("path").toString().contains(
            "deviceType=" + deviceType));
        // A delivered report leaves the pending list empty.
        QTRY_VERIFY(CrashReporter::sharedReporter().pendingReports().isEmpty());
        // The first activation starts the discover timer once.
        QCOMPARE(m_roots.first()->discoverTimerStarts, 1);
    }

    void unregisteredRootsAreEmptyScreens_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("tablet") << "tablet";
        QTest::newRow("phone") << "phone";
    }

    void unregisteredRootsAreEmptyScreens()
    {
        QFETCH(QString, form);
        setForm(form);
        // With no factories registered the delegate still shows a window with a root screen, and a
        // menu only on phone.
        Storyboard::unregisterAll();
        VelAppDelegate delegate;
        QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
        QVERIFY(delegate.window()->isVisible());
        QVERIFY(delegate.fetchRootViewController());
        QCOMPARE(bool(delegate.getMenuViewController()), form == "phone");
        // Without a root screen nobody plays on a cast receiver: resigning closes the video.
        NotificationLog log({VelNotification::UserExplicitlyClosedMovie});
        QTRY_COMPARE(m_env->ratingLaunchCount(), 1); // active, and the launch message answered
        minimize(delegate);
        // Only the closed-movie notification is watched here, and it is posted.
        QCOMPARE(log.names, QStringList{VelNotification::UserExplicitlyClosedMovie});
    }

    void everyActivationAsksForTheLaunchMessage()
    {
        RecordingAlertPresenter alerts;
        // A "Yes" status with messageDetail shows an alert on every activation.
        QVERIFY(m_env->service.setLaunchMessage(
            QJsonObject{{"status", "Yes"}, {"data", QJsonObject{{"messageDetail", "Fresh today"}}}}));
        VelAppDelegate delegate;
        delegate.applicationDidFinishLaunchingWithOptions();
        QTRY_COMPARE(alerts.shown.size(), 1);
        auto *root = m_roots.first().get();

        // Activations 2 to 4: hide and show on 3, minimize and restore on 2 and 4; the doubled
        // calls check that repeated reports of the same state count once.
        for (int activation = 2; activation <= 4; ++activation) {
            if (activation == 3) { // hidden and shown again, else minimized and restored
                delegate.window()->hide();
                delegate.window()->show();
            } else {
                minimize(delegate);
                minimize(delegate); // still away: nothing new
                restore(delegate);
                restore(delegate); // still here: nothing new
            }
            // One launch-message request per activation.
            QTRY_COMPARE(m_env->requests("/action.php").size(), activation);
            // The message may show again on each return.
            QTRY_COMPARE(alerts.shown.size(), activation);
            // The discover timer is restarted on every activation.
            QCOMPARE(root->discoverTimerStarts, activation);
        }
        QCOMPARE(alerts.shown.last().spec.message, QString("Fresh today"));
    }

    void resigningClosesAdAndLocalVideo_data()
    {
        QTest::addColumn<bool>("castConnected");
        QTest::addColumn<bool>("playingMedia");
        QTest::addColumn<QStringList>("posted");
        const QStringList both{VelNotification::AdNeedsDismiss, VelNotification::UserExplicitlyClosedMovie};
        QTest::newRow("local video") << false << false << both;
        QTest::newRow("cast connected, idle") << true << false << both;
        // Only while media plays on a connected cast receiver is the movie left open; the ad is
        // dismissed in every row.
        QTest::newRow("video on the cast receiver")
            << true << true << QStringList{VelNotification::AdNeedsDismiss};
    }

    void resigningClosesAdAndLocalVideo()
    {
        QFETCH(bool, castConnected);
        QFETCH(bool, playingMedia);
        QFETCH(QStringList, posted);
        VelAppDelegate delegate;
        delegate.applicationDidFinishLaunchingWithOptions();
        QTRY_COMPARE(m_env->ratingLaunchCount(), 1); // active, and the launch message answered
        // Set after launch on the root screen the delegate actually built.
        m_roots.first()->castConnected = castConnected;
        m_roots.first()->playingMedia = playingMedia;

        NotificationLog log({VelNotification::AdNeedsDismiss, VelNotification::UserExplicitlyClosedMovie});
        minimize(delegate);
        QCOMPARE(log.names, posted);
        // Hiding a window that is already minimized posts nothing more.
        delegate.window()->hide(); // already away
        QCOMPARE(log.names, posted);
    }

    // Clicking another window takes the focus away; the viewer is still watching this one.
    void focusChangesLeavePlaybackAndLaunchCountAlone()
    {
        VelAppDelegate delegate;
        delegate.applicationDidFinishLaunchingWithOptions();
        QTRY_COMPARE(m_env->ratingLaunchCount(), 1);
        QCOMPARE(m_env->requests("/action.php").size(), 1);
        NotificationLog log({VelNotification::AdNeedsDismiss, VelNotification::UserExplicitlyClosedMovie});
        // Three rounds of losing and regaining focus, each with the application state signal and
        // the window (de)activate event.
        for (int i = 0; i < 3; ++i) {
            moveFocus(false);
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(delegate.window(), &deactivate);
            moveFocus(true);
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(delegate.window(), &activate);
        }
        // Lets anything queued by those events run before checking.
        QCoreApplication::processEvents();
        // Focus changes post no resign notifications and do not restart the discover timer.
        QVERIFY(log.names.isEmpty());
        QCOMPARE(m_roots.first()->discoverTimerStarts, 1);

        // A return from minimized is a return: one more launch, one more launch message.
        minimize(delegate);
        restore(delegate);
        // Unlike the focus changes, this counts a second launch and makes a second launch-message
        // request.
        QTRY_COMPARE(m_env->ratingLaunchCount(), 2);
        QCOMPARE(m_env->requests("/action.php").size(), 2);
    }

    void launchMessage_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        const QString url = "https://recipes.example/new?x=1";
        // A given title and an https address: the button keeps that title and tapping opens the
        // address.
        QTest::newRow("button and web address")
            << QJsonObject{{"messageDetail", "New recipes"}, {"actionButtonTitle", "Show me"},
                           {"actionButtonURL", url}}
            << "Show me" << url;
        // An http address without a title: the button falls back to "Ok" and the address still
        // opens.
        QTest::newRow("plain http address")
            << QJsonObject{{"messageDetail", "New recipes"}, {"actionButtonURL", "http://recipes.example/"}}
            << "Ok" << "http://recipes.example/";
        QTest::newRow("no button title, no address")
            << QJsonObject{{"messageDetail", "New recipes"}} << "Ok" << "";
        // An empty title falls back to "Ok" as well.
        QTest::newRow("empty button title")
            << QJsonObject{{"messageDetail", "New recipes"}, {"actionButtonTitle", ""}} << "Ok" << "";
        // Addresses that are not http or https with a host, the http one without host included,
        // open nothing, though the button keeps its given title.
        for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "tel:+15555550100",
                                    "http:no-host", "ftp://recipes.example/a"})
            QTest::addRow("not a web address: %s", address)
                << QJsonObject{{"messageDetail", "New recipes"}, {"actionButtonTitle", "Go"},
                               {"actionButtonURL", address}}
                << "Go" << "";
    }

    void launchMessage()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, button);
        QFETCH(QString, opened);
        RecordingAlertPresenter alerts;
        QVERIFY(m_env->service.setLaunchMessage(QJsonObject{{"status", "Yes"}, {"data", data}}));
        VelAppDelegate delegate;
        QList<QUrl> openedUrls;
        // Records the opened addresses instead of opening them.
        delegate.setUrlOpener([&openedUrls](const QUrl &u) {
            openedUrls << u;
            return true;
        });
        // Called directly without a launch; activation alone asks for the message.
        delegate.applicationDidBecomeActive();
        QTRY_COMPARE(alerts.shown.size(), 1);
        const AlertSpec &alert = alerts.shown.first().spec;
        QCOMPARE(alert.title, QString("Brantell"));
        QCOMPARE(alert.message, QString("New recipes"));
        QCOMPARE(alert.cancelButtonTitle, button);
        // The alert has a single button.
        QVERIFY(alert.otherButtonTitle.isEmpty());

        alerts.tap(0, 0);
        QCOMPARE(openedUrls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        // When a message was shown the rating prompt is not told, so the launch count stays 0.
        QCOMPARE(m_env->ratingLaunchCount(), 0);
        // The answer ended the observation: a stray second answer shows nothing.
        NotificationCenter::defaultCenter().postNotification(VelNotification::InitialAlertUrlDone, nullptr,
                                                             data.toVariantMap());
        QCOMPARE(alerts.shown.size(), 1);
    }

    void noLaunchMessageTellsTheRatingPrompt_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("dropConnection");
        QTest::newRow("no message") << QJsonObject{{"status", "No"}} << false;
        // A lowercase "yes" does not count as a message: no alert, and the rating prompt is told.
        QTest::newRow("message without Yes") << QJsonObject{{"status", "yes"}, {"data", QJsonObject{}}} << false;
        // A dropped connection is handled like no message.
        QTest::newRow("connection dropped") << QJsonObject{{"status", "No"}} << true;
    }

    void noLaunchMessageTellsTheRatingPrompt()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, dropConnection);
        RecordingAlertPresenter alerts;
        QVERIFY(m_env->service.setLaunchMessage(answer));
        // The service drops the connection of the next /action.php request.
        if (dropConnection)
            QVERIFY(m_env->service.setFault({.path = "/action.php", .drop = true}));
        VelAppDelegate delegate;
        delegate.applicationDidBecomeActive();
        QTRY_COMPARE(m_env->ratingLaunchCount(), 1);
        QVERIFY(alerts.shown.isEmpty());
        // Observation ended: a late failure does not count a second launch.
        NotificationCenter::defaultCenter().postNotification(VelNotification::InitialAlertUrlFailed);
        // The count stays 1 after the late failure notification.
        QCOMPARE(m_env->ratingLaunchCount(), 1);
    }

    void openUrlIsNotHandledWithoutSocialSession()
    {
        VelAppDelegate delegate;
        // Without a social login session an incoming URL of this form is not handled.
        QVERIFY(!delegate.applicationHandleOpenURL(QUrl("fb1234://authorize#access_token=x")));
    }

private:
    std::unique_ptr<AppTestEnvironment> m_env;
    // Every root screen built since init, in creation order; tests use the first, made at launch.
    QList<std::shared_ptr<FakeRootScreen>> m_roots;
};

// Unlike the analytics tests, a GUI application is created here because the tests show real
// windows.
QTEST_MAIN(TstAppDelegate)
#include "tst_appdelegate.moc"
