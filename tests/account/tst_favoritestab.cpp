#include "browse/BrowseFixture.h"

#include "account/VelViewController.h"
#include "service/VelUserDefaultsKeys.h"
#include "browse/VelBrowseView.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayPresenter.h"
#include "support/RecordingAlertPresenter.h"

#include <QJsonDocument>

// The browse screen's Favorites tab and its start-up login offer, with the real login overlay.
class TstFavoritesTab : public QObject {
    Q_OBJECT
    BrowseFixture f;
    RecordingAlertPresenter alerts;

    VelBrowseViewController *screen() { return f.screen.get(); }
    int overlaysShown()
    {
        int count = 0;
        for (View *child : screen()->view()->subviews())
            count += OverlayPresenter::isOverlayTag(child->tag()) ? 1 : 0;
        return count;
    }
    Label *favoritesTab()
    {
        for (Label *label : screen()->browseView()->findChildren<Label *>())
            if (label->text() == QStringLiteral("FAVORITES") && !label->isHidden())
                return label;
        return nullptr;
    }
    QString logIn() { return f.service.demoSessionId(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.service.errorString()));
        Storyboard::registerClass<VelViewController>("MainStoryboard", "LoginViewController");
        UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::SessionID);
        f.showScreen();
    }

    void startUpOffersTheLoginOnce()
    {
        QTRY_COMPARE_WITH_TIMEOUT(overlaysShown(), 1, 20000);
        QVERIFY(VelTopBarController::isLoginOverlayShown());
        screen()->topBarController()->dismissLoginViewController();
        QTRY_COMPARE(overlaysShown(), 0);
    }

    void favoritesTabWithoutSessionOpensTheLogin()
    {
        QTRY_VERIFY_WITH_TIMEOUT(favoritesTab(), 10000);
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
        UserDefaults::standardUserDefaults().setObject(session, VelUserDefaultsKey::SessionID);
        const qsizetype favoriteRequests = f.requestsContaining("/getFavorites.php?").size();
        screen()->channelSelectionMade(favoritesTab());
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Favorites);
        QTRY_COMPARE_WITH_TIMEOUT(alerts.shown.size(), 1, 10000);
        QCOMPARE(f.requestsContaining("/getFavorites.php?").size(), favoriteRequests + 1);
        QCOMPARE(overlaysShown(), 0);
        // The demo account has none yet: the empty list sends the screen back to its channels.
        QCOMPARE(alerts.shown.first().spec.message, QStringLiteral("No videos to list for now."));
        alerts.tap(0, 0);
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Channels);
    }
};

QTEST_MAIN(TstFavoritesTab)
#include "tst_favoritestab.moc"
