/*
 * Checks that the favorite switch flips its state the moment it is tapped, ignores a second tap
 * while the request is pending, and then keeps the new state or returns to the old one.
 * initTestCase takes a demo session and the first teaser of a browse page. Each data row then sets
 * the favorite at the service, the session stored on the client and an optional fault before the
 * tap. After the request finishes, the test compares the switch, its last signal, the shared
 * favorites list and the last alert text with that row.
 */
#include "browse/BrowseFixture.h"

#include "model/RecipeTeaser.h"
#include "app/VelUsageEvents.h"
#include "recipe/VelFavoriteSwitch.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/RecordingAlertPresenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

// The phone information screen's favorite state against the demo service: it switches when the
// request goes out and returns to what it was when the request fails, leaving the local list
// and telling the user.
class TstFavoriteSwitch : public QObject {
    Q_OBJECT

    BrowseFixture f;
    // Records every alert shown; it is emptied before each tap so the last entry belongs to that
    // row.
    RecordingAlertPresenter alerts;
    QString session;
    RecipeTeaserPtr teaser;

    QString logIn() { return f.service.demoSessionId(); }
    // Sets the service's side directly, whatever the client believes.
    void setAtService(bool favourite)
    {
        // videoId carries the teaser's node id, the same value the switch sends, so the service
        // side matches the row's "favourite" before the tap.
        const QString target = QStringLiteral("/%1.php?appId=4&siteId=46&auth-token=%2&session-id=%3&videoId=%4")
                                   .arg(favourite ? "addFavorite" : "removeFavorite",
                                        f.service.setting(SettingKey::AccessToken), session, teaser->mNodeID);
        QCOMPARE(f.service.rawRequest("GET", target.toUtf8()), 200);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        session = logIn();
        QVERIFY(!session.isEmpty());
        QByteArray page;
        QCOMPARE(f.service.rawRequest("GET", "/browse/teasers.php?channel=quick&sub=weeknight&max-results=1", {}, &page), 200);
        const QJsonObject first = QJsonDocument::fromJson(page).object().value("results").toArray().first().toObject();
        teaser = std::make_shared<RecipeTeaser>();
        // Going through QVariant accepts the id whether the JSON holds it as a string or as a
        // number.
        teaser->mRecipeID = first.value("id").toVariant().toString();
        teaser->mNodeID = first.value("node_id").toVariant().toString();
        teaser->mTitle = first.value("title").toString();
        QVERIFY(!teaser->mNodeID.isEmpty());
    }

    void switchesAtOnceAndKeepsOrReturns_data()
    {
        QTest::addColumn<bool>("favourite");     // before the tap, here and at the service
        QTest::addColumn<bool>("validSession");
        // A positive value is the HTTP status the service answers with.
        QTest::addColumn<int>("faultStatus");    // 0: none, -1: connection dropped
        QTest::addColumn<bool>("after");
        QTest::addColumn<QString>("message");
        // "after" differs from "favourite" only in the rows with a valid session and no fault.
        QTest::newRow("add accepted") << false << true << 0 << true << "Video added to Favorites!";
        QTest::newRow("removal accepted") << true << true << 0 << false << "Video deleted from favorites!";
        QTest::newRow("add refused") << false << false << 0 << false << "Video not added to Favorites!";
        QTest::newRow("add, connection dropped") << false << true << -1 << false << "Video not added to Favorites!";
        QTest::newRow("removal refused") << true << false << 0 << true << "Video not deleted from favorites!";
        QTest::newRow("removal, server error") << true << true << 500 << true << "Video not deleted from favorites!";
        QTest::newRow("removal, connection dropped") << true << true << -1 << true << "Video not deleted from favorites!";
    }

    void switchesAtOnceAndKeepsOrReturns()
    {
        QFETCH(bool, favourite);
        QFETCH(bool, validSession);
        QFETCH(int, faultStatus);
        QFETCH(bool, after);
        QFETCH(QString, message);
        setAtService(favourite);
        // With validSession false, the stored session is one the service refuses, which gives the
        // "refused" rows.
        UserDefaults::standardUserDefaults().setObject(validSession ? session : QString("0000"), VelUserDefaultsKey::SessionID);
        auto other = std::make_shared<RecipeTeaser>();
        other->mRecipeID = "other";
        // The list starts with an unrelated teaser, so a failed change can be compared with the
        // whole list from before the tap.
        auto local = std::make_shared<RecipeTeaserList>(RecipeTeaserList{other});
        if (favourite)
            local->append(teaser);
        const RecipeTeaserList before = *local;
        VelAppGlobals::sharedAppGlobals().setMFavoritesArray(local);
        // Every request fails: the network stack asks again once on a dropped connection.
        if (faultStatus)
            QVERIFY(f.service.setFault({favourite ? "/removeFavorite.php" : "/addFavorite.php", qMax(faultStatus, 0), 0,
                                        faultStatus < 0}));
        alerts.shown.clear();

        VelFavoriteSwitch favoriteSwitch(teaser, VelUsageEvents::AddToFavoritesTopBar);
        QCOMPARE(favoriteSwitch.isMyFavourite(), favourite);
        QSignalSpy states(&favoriteSwitch, &VelFavoriteSwitch::stateChanged);
        QSignalSpy finished(&favoriteSwitch, &VelFavoriteSwitch::requestFinished);
        // true means the request went out; the call at the check after the picture test must
        // return false while that request is still pending.
        QVERIFY(favoriteSwitch.toggle());
        // The picture switches before the answer; a second tap waits for it.
        QCOMPARE(favoriteSwitch.isMyFavourite(), !favourite);
        QCOMPARE(VelFavoriteSwitch::pictureName(favoriteSwitch.isMyFavourite()),
                 favourite ? QString("icon-52-like@2x.png") : QString("icon-52-liked@2x.png"));
        QVERIFY(!favoriteSwitch.toggle());
        QVERIFY(finished.wait(10000));

        QCOMPARE(favoriteSwitch.isMyFavourite(), after);
        // On failure the switch signals once more with the old state, so the last signal always
        // carries the final state.
        QCOMPARE(states.last().first().toBool(), after);
        QCOMPARE(VelFavoriteSwitch::isInFavorites(*teaser), after);
        // A successful removal is checked only through isInFavorites; a successful add must put
        // the teaser at the front of the list.
        if (after == favourite)
            QCOMPARE(*VelAppGlobals::sharedAppGlobals().mFavoritesArray(), before); // the list is left as it was
        else if (after)
            QCOMPARE(VelAppGlobals::sharedAppGlobals().mFavoritesArray()->first(), teaser);
        QCOMPARE(alerts.shown.isEmpty() ? QString() : alerts.shown.last().spec.message, message);
        // Removes the fault so the next row starts against a normal service.
        QVERIFY(f.service.clearFaults());
    }
};

QTEST_MAIN(TstFavoriteSwitch)
#include "tst_favoriteswitch.moc"
