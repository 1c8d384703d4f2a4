/*
 * Checks the shared favorites store against the demo service. Each row sets a session and puts the
 * recipe's node in the state opposite to the change at the service. It may inject a failing status
 * or a dropped connection, then asks the store for one change and spies on changed and
 * changeFinished. The store is a process-wide singleton, so every row replaces its list with
 * setList before spying. The row then compares the finished signal's arguments, the changed count,
 * the resulting list and whether an alert appeared.
 */
#include "model/RecipeTeaser.h"
#include "service/VelFavoritesStore.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/DemoService.h"
#include "support/TestEnvironment.h"
#include "support/RecordingAlertPresenter.h"

#include <QSignalSpy>
#include <QtTest>

using Change = VelFavoritesStore::Change;
using Outcome = VelFavoritesStore::Outcome;

namespace {
// Each call makes a new object, so two teasers with the same ids are separate entries in a list.
RecipeTeaserPtr teaser(const QString &recipeID, const QString &nodeID)
{
    auto made = std::make_shared<RecipeTeaser>();
    made->mRecipeID = recipeID;
    made->mNodeID = nodeID;
    return made;
}
} // namespace

// The favorites list and its changes at the demo service: the list moves only on an accepted
// change, every change ends once with how it went, and a recipe has one change on its way.
class TstFavoritesStore : public QObject {
    Q_OBJECT

    TestEnvironment m_env;
    // Declared after m_env so the reference binds to an already constructed environment.
    DemoService &m_service = m_env.service;
    // Records any alert shown while the test runs, so the last check can require that the store
    // showed none.
    RecordingAlertPresenter m_alerts;
    // The singleton keeps its list and pending changes across rows; each row sets the list itself.
    VelFavoritesStore &m_store = VelFavoritesStore::sharedStore();

    // Only the demo session is valid; the other value makes the change come back Refused, as in
    // the "add refused" row.
    void useSession(bool valid)
    {
        UserDefaults::standardUserDefaults().setObject(valid ? m_service.demoSessionId() : QString("0000"),
                                                       VelUserDefaultsKey::SessionID);
    }
    // Sets the service's side directly.
    void setAtService(const QString &nodeID, bool favourite)
    {
        // Calls the service's own endpoint with the access token and demo session, bypassing the
        // store, so the starting state is known.
        const QString target = QStringLiteral("/%1.php?appId=4&siteId=46&auth-token=%2&session-id=%3&videoId=%4")
                                   .arg(favourite ? "addFavorite" : "removeFavorite",
                                        m_service.setting(SettingKey::AccessToken), m_service.demoSessionId(), nodeID);
        QCOMPARE(m_service.rawRequest("GET", target.toUtf8()), 200);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_env.ready(), qPrintable(m_env.errorString()));
    }
    // Drops faults injected by the previous row so they cannot leak into this one.
    void init() { QVERIFY(m_service.clearFaults()); }

    void changeEndsOnceAndMovesTheListOnlyWhenAccepted_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("validSession");
        QTest::addColumn<int>("status"); // an injected status, 0: none
        // true closes the connection instead of answering, which the store must report as
        // NoConnection.
        QTest::addColumn<bool>("drop");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("add") << Change::Add << true << 0 << false << Outcome::Accepted;
        QTest::newRow("remove") << Change::Remove << true << 0 << false << Outcome::Accepted;
        QTest::newRow("add refused") << Change::Add << false << 0 << false << Outcome::Refused;
        QTest::newRow("remove, bad status") << Change::Remove << true << 500 << false << Outcome::BadStatus;
        QTest::newRow("add, connection dropped") << Change::Add << true << 0 << true << Outcome::NoConnection;
    }
    void changeEndsOnceAndMovesTheListOnlyWhenAccepted()
    {
        QFETCH(Change, change);
        QFETCH(bool, validSession);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(Outcome, outcome);
        useSession(validSession);
        // An add starts from a removed node and a remove from a favourite one, so the service has
        // a real change to make.
        setAtService("401001", change == Change::Remove);
        const QString path = change == Change::Add ? "/addFavorite.php" : "/removeFavorite.php";
        // A fault is set only for rows that inject one, keyed by the endpoint path this change
        // calls.
        if (status || drop)
            QVERIFY(m_service.setFault({path, status, 0, drop}));
        const RecipeTeaserPtr other = teaser("1", "400001");
        const RecipeTeaserPtr recipe = teaser("2", "401001");
        // Add starts from [other]; an accepted add puts the recipe in front, giving [recipe,
        // other].
        RecipeTeaserList before{other};
        if (change == Change::Remove)
            before << teaser("2", "401001") << other << recipe; // every record of the recipe goes
        // The store gets its own copy, so before stays as the reference for the failure case.
        m_store.setList(std::make_shared<RecipeTeaserList>(before));
        // Spies are attached after setList, so only signals caused by the change itself are
        // counted.
        QSignalSpy changed(&m_store, &VelFavoritesStore::changed);
        QSignalSpy finished(&m_store, &VelFavoritesStore::changeFinished);

        QVERIFY(m_store.requestChange(recipe, change));
        QVERIFY(m_store.isChanging("2"));
        // Refused because a change for recipe ID "2" is still pending, even though this teaser is
        // a different object.
        QVERIFY(!m_store.requestChange(teaser("2", "401001"), change)); // one change per recipe
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        // Argument 0 is the very teaser pointer passed in and argument 2 the outcome; argument 1
        // is not checked.
        QCOMPARE(finished.first().at(0).value<RecipeTeaserPtr>(), recipe);
        QCOMPARE(finished.first().at(2).value<Outcome>(), outcome);
        QVERIFY(!m_store.isChanging("2"));

        const bool accepted = outcome == Outcome::Accepted;
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        if (!accepted)
            QCOMPARE(*m_store.list(), before);
        else if (change == Change::Add)
            QCOMPARE(*m_store.list(), RecipeTeaserList({recipe, other}));
        else
            QCOMPARE(*m_store.list(), RecipeTeaserList({other, other}));
        // The recipe remains after an accepted add or a failed remove, and is absent after an
        // accepted remove or a failed add.
        QCOMPARE(m_store.contains("2"), accepted == (change == Change::Add));
        QVERIFY(m_alerts.shown.isEmpty()); // the surfaces tell the user
    }
};

QTEST_MAIN(TstFavoritesStore)
#include "tst_favoritesstore.moc"
