/*
 * Drives the browse screen from BrowseFixture against the demo service, with alerts captured by
 * RecordingAlertPresenter. The slots run in declaration order on one shared screen. At start-up no
 * session is stored, so the login overlay is offered. Without a session, the Favorites tab opens
 * the login and sends no list request. With a stored session it requests the list once. A
 * data-driven slot then breaks that request four ways and checks that the overlay lifts, one alert
 * appears and a channel tab loads again.
 */
#include "browse/BrowseFixture.h"

#include "account/VelViewController.h"
#include "service/VelUserDefaultsKeys.h"
#include "browse/VelBrowseView.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayPresenter.h"
#include "support/RecordingAlertPresenter.h"

#include "platform/foundation/DelayedCall.h"
#include "platform/net/RequestLimits.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressOverlay.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QScopeGuard>

// The browse screen's Favorites tab and its start-up login offer, with the real login overlay.
class TstFavoritesTab : public QObject {
    Q_OBJECT
    BrowseFixture f;
    RecordingAlertPresenter alerts;

    VelBrowseViewController *screen() { return f.screen.get(); }
    // Counts the root view's subviews whose tag marks an overlay: 1 while the login overlay is up,
    // 0 once it has gone.
    int overlaysShown()
    {
        int count = 0;
        for (View *child : screen()->view()->subviews())
            count += OverlayPresenter::isOverlayTag(child->tag()) ? 1 : 0;
        return count;
    }
    Label *favoritesTab()
    {
        // Returns the first visible label titled FAVORITES, or null while none shows, so callers
        // can wait on it with QTRY.
        for (Label *label : screen()->browseView()->findChildren<Label *>())
            if (label->text() == QStringLiteral("FAVORITES") && !label->isHidden())
                return label;
        return nullptr;
    }
    // The demo service hands out a session id directly, without going through the login overlay.
    QString logIn() { return f.service.demoSessionId(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        // No session is stored when the screen first appears, which is what makes start-up offer
        // the login.
        UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::SessionID);
        f.showScreen();
    }

    void startUpOffersTheLoginOnce()
    {
        // Allows up to 20 s for start-up to present the overlay.
        QTRY_COMPARE_WITH_TIMEOUT(overlaysShown(), 1, 20000);
        QVERIFY(VelTopBarController::isLoginOverlayShown());
        screen()->topBarController()->dismissLoginViewController();
        QTRY_COMPARE(overlaysShown(), 0);
    }

    void favoritesTabWithoutSessionOpensTheLogin()
    {
        QTRY_VERIFY_WITH_TIMEOUT(favoritesTab(), 10000);
        // Counted before the tap, so the later compare proves the tap sent no list request.
        const qsizetype favoriteRequests = f.requestsContaining("/getFavorites.php?").size();
        screen()->channelSelectionMade(favoritesTab());
        QTRY_COMPARE(overlaysShown(), 1);
        QVERIFY(screen()->kLoadController() != VelLoadMode::Favorites);
        QCOMPARE(f.requestsContaining("/getFavorites.php?").size(), favoriteRequests);
        screen()->topBarController()->dismissLoginViewController();
        QTRY_COMPARE(overlaysShown(), 0);
    }

    void favoritesTabWithSessionListsThem()
    {
        const QString session = logIn();
        QVERIFY(!session.isEmpty());
        // Storing the session is what makes the tab request the list instead of opening the login.
        UserDefaults::standardUserDefaults().setObject(session, VelUserDefaultsKey::SessionID);
        const qsizetype favoriteRequests = f.requestsContaining("/getFavorites.php?").size();
        screen()->channelSelectionMade(favoritesTab());
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Favorites);
        // The empty list answer raises exactly one alert, after one more list request.
        QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 1, 10000);
        QCOMPARE(f.requestsContaining("/getFavorites.php?").size(), favoriteRequests + 1);
        QCOMPARE(overlaysShown(), 0);
        // The demo account has none yet: the empty list sends the screen back to its channels.
        QCOMPARE(alerts.shown.first().spec.message, QStringLiteral("No videos to list for now."));
        alerts.tap(0, 0);
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Channels);
    }

    // However the list fails, the overlay lifts within the request's deadline, the viewer is told
    // once, and the tabs work again.
    void favoritesTabFailureLiftsTheOverlayAndSaysSo_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString offline = QStringLiteral("Please check your internet connectivity and try again");
        QTest::newRow("refused") << "refused" << offline;
        QTest::newRow("reset mid-body") << "reset" << offline;
        QTest::newRow("stall past the deadline") << "stall" << offline;
        QTest::newRow("500 with a body") << "500" << "Unable to connect Server!";
    }

    void favoritesTabFailureLiftsTheOverlayAndSaysSo()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        constexpr int kDeadlineMs = 1500;
        // Cuts the deadline of service-answer requests to 1.5 s and keeps their body cap, so the
        // stall row fails quickly.
        RequestLimits::setForKind(RequestKind::ServiceAnswer, {RequestLimits::forKind(RequestKind::ServiceAnswer).maxBodyBytes, kDeadlineMs});
        const QString recordHost = Settings::sharedSettings().value(SettingKey::RecordApiHost);
        // Restores limits, host and faults if a check returns early. On success they are restored
        // by hand below and the guard is dismissed, so clearFaults can be verified.
        auto restore = qScopeGuard([&] {
            RequestLimits::restoreDefaults();
            Settings::sharedSettings().setValue(SettingKey::RecordApiHost, recordHost);
            f.service.clearFaults();
        });
        DemoService::Fault f500;
        f500.path = QStringLiteral("/getFavorites.php");
        // The refused row moves the record host instead of setting a fault, so the connection
        // itself fails.
        if (fault == "refused")
            Settings::sharedSettings().setValue(SettingKey::RecordApiHost, QStringLiteral("http://127.0.0.1:9"));
        else if (fault == "reset")
            f500.truncate = f500.reset = true;
        else if (fault == "stall")
            f500.stall = true;
        else
            f500.status = 500, f500.replaceBody = true, f500.body = "{\"status\":\"fail\",\"message\":\"maintenance\"}";
        if (fault != "refused")
            QVERIFY(f.service.setFault(f500));
        UserDefaults::standardUserDefaults().setObject(logIn(), VelUserDefaultsKey::SessionID);
        // A snap of the tab strip still under way would select a channel again meanwhile.
        VelBrowseView *strip = screen()->browseView();
        QTRY_VERIFY_WITH_TIMEOUT(DelayedCall::pendingCount(strip) == 0 && !strip->isAnimationInProgress()
                                     && !Animation::isAnimatingProperty(strip->categoryListView(), "contentOffset")
                                     && !Animation::isAnimatingProperty(strip->categoryListView(), "alpha"),
                                 10000);
        // Drops alerts from earlier slots, so the count below covers only this request.
        alerts.shown.clear();

        QElapsedTimer clock;
        clock.start();
        screen()->channelSelectionMade(favoritesTab());
        // Waits up to 5 s past the deadline for the single alert. The elapsed check below then
        // bounds it at deadline + 1 s.
        QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 1, kDeadlineMs + 5000);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(screen()->view()));
        QVERIFY2(clock.elapsed() < kDeadlineMs + 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(alerts.shown.first().spec.message, message);

        restore.dismiss();
        RequestLimits::restoreDefaults();
        Settings::sharedSettings().setValue(SettingKey::RecordApiHost, recordHost);
        QVERIFY(f.service.clearFaults());
        screen()->setLoadControllerToDefault();
        // Loading this tab's items proves the tabs work again after the failure.
        screen()->channelSelectionMade(screen()->browseView()->labelAtPosition(3)); // a channel tab
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Channels);
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->itemsForChannel().isEmpty(), 10000);
        // Still one alert: the channel load raised none.
        QCOMPARE(alerts.shown.size(), 1);
    }
};

QTEST_MAIN(TstFavoritesTab)
#include "tst_favoritestab.moc"
