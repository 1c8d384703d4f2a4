/*
 * Tests the process-wide globals object in three ways: what it reads from the shared Settings and
 * the bundle when it is first made, favorite lookup by recipe ID against a list that other holders
 * of the same pointer can change, and what resetAppGlobals clears against what it keeps.
 * initTestCase has to run before anything else asks for sharedAppGlobals, because the settings it
 * writes are only read at that first call. After that, each slot writes the members it reads.
 */
#include "app/VelAppGlobals.h"
#include "service/VelConfigurationKeys.h"
#include "model/RecipeTeaser.h"
#include "model/VelFilterItem.h"
#include "platform/foundation/Settings.h"

#include <QtTest>

namespace {
// Builds a teaser with only its recipe ID set. The favorite rows vary nothing else.
RecipeTeaserPtr teaser(const QString &recipeID)
{
    auto t = std::make_shared<RecipeTeaser>();
    t->mRecipeID = recipeID;
    return t;
}
} // namespace

// The globals are a process singleton, made at their first use, which initTestCase checks; each
// slot then sets up what it reads, so any slot runs alone or in any order.
class TstVelAppGlobals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The shipped configuration file, resolved from these deployment settings.
        qputenv("BRANTELL_RESOURCES", qgetenv("BRANTELL_SOURCE_DIR") + "/resources");
        Settings &settings = Settings::sharedSettings();
        // Clearing drops values left by an earlier run, so mConfigDict can equal exactly the two
        // keys set below.
        settings.clear();
        settings.setValue("service/appLoggerURL", "https://log.example/l?%@&%@&%@&%@");
        settings.setValue("service/categoryMapperURL", "https://api.example/c/%d/%d/%@/%d/%@");

        // Made from the configuration and the bundle at the first use.
        const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
        // Two calls give the same address, so there is one instance per process.
        QCOMPARE(&globals, &VelAppGlobals::sharedAppGlobals());
        // Each service/ setting comes back under its VelConfigurationKey name with the value
        // unchanged.
        QCOMPARE(globals.mConfigDict(),
                 (QVariantMap{{VelConfigurationKey::AppLoggerURL, "https://log.example/l?%@&%@&%@&%@"},
                              {VelConfigurationKey::CategoryMapperURL,
                               "https://api.example/c/%d/%d/%@/%d/%@"}}));
        QCOMPARE(globals.mBundleName(), QStringLiteral("Brantell"));
        // On a fresh object the two lists exist and are empty, while selectedCategortItems starts
        // as a null pointer and selectedRecipe starts at 0.
        QVERIFY(globals.mFavoritesArray() && globals.mFavoritesArray()->isEmpty());
        QVERIFY(globals.mFiltersArray() && globals.mFiltersArray()->isEmpty());
        QVERIFY(globals.mSessionID().isEmpty());
        QVERIFY(!globals.selectedCategortItems());
        QCOMPARE(globals.selectedRecipe(), 0);
    }

    void favoritesMembershipByRecipeID_data()
    {
        QTest::addColumn<QString>("recipeID");
        QTest::addColumn<bool>("favorite");
        QTest::newRow("listed") << "12" << true;
        // "99" is not in the list passed to setMFavoritesArray. It is added through the held
        // pointer, so a true answer shows that isFavorite reads the shared list and not a copy
        // taken at set time.
        QTest::newRow("added through another holder") << "99" << true;
        QTest::newRow("not listed") << "1" << false;
        // "012" and "12" are the same number but different text. A false answer means IDs are
        // compared as strings.
        QTest::newRow("text, not number, equality") << "012" << false;
        QTest::newRow("empty") << "" << false;
    }
    void favoritesMembershipByRecipeID()
    {
        QFETCH(QString, recipeID);
        QFETCH(bool, favorite);
        VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
        globals.setMFavoritesArray(std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser("12"), teaser("7")}));
        // This pointer shares its list with the globals, so the prepend on the next line changes
        // what isFavorite sees.
        const RecipeTeaserListPtr held = globals.mFavoritesArray(); // as a screen keeps it
        held->prepend(teaser("99"));
        QCOMPARE(globals.isFavorite(recipeID), favorite);
    }

    void resetLeavesThePlaylist()
    {
        VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
        const auto playlist = std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser("1"), teaser("2")});
        globals.setSelectedCategortItems(playlist);
        globals.setSelectedRecipe(1);
        globals.setMSessionID(QStringLiteral("s"));
        globals.setMFavoritesArray(std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser("12")}));
        globals.setMFiltersArray(std::make_shared<VelFilterItemList>(VelFilterItemList{std::make_shared<VelFilterItem>()}));

        // The reset keeps the playlist pointer and the selected index. It clears the
        // configuration, the bundle name, the session ID and both lists.
        globals.resetAppGlobals();

        QCOMPARE(globals.selectedCategortItems(), playlist);
        QCOMPARE(globals.selectedCategortItems()->size(), 2);
        QCOMPARE(globals.selectedRecipe(), 1);
        QVERIFY(globals.mConfigDict().isEmpty());
        // isNull, not just isEmpty: after the reset these strings hold no value at all.
        QVERIFY(globals.mBundleName().isNull());
        QVERIFY(globals.mSessionID().isNull());
        QVERIFY(!globals.mFavoritesArray());
        QVERIFY(!globals.mFiltersArray());
        // With the favorites pointer null, isFavorite answers false.
        QVERIFY(!globals.isFavorite(QStringLiteral("12")));
    }
};

// Only a core application is made, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TstVelAppGlobals)
#include "tst_velappglobals.moc"
