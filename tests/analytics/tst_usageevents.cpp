/*
 * Checks that each reporting call of VelUsageEvents leaves an event with the expected category,
 * action, label and value as the newest hit in the shared tracker's queue, and that the launch
 * report becomes a page view. initTestCase points the state directory and the defaults file into a
 * temporary directory before the tests run. Each data row sets the device idiom, runs its report
 * closure and reads back queuedHits().last(). cleanup resets the idiom to tablet so a row's idiom
 * does not carry over.
 */
#include "app/VelUsageEvents.h"
#include "model/RecipeTeaser.h"
#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using Report = std::function<void()>;
// Lets a std::function sit in a QTest data column, so each row carries the exact call it tests
// instead of a name to dispatch on.
Q_DECLARE_METATYPE(Report)
Q_DECLARE_METATYPE(Device::Idiom)

namespace {
// One teaser shared by the video rows; its category names and ID reappear in their expected
// labels, e.g. Video-id=4711 in the play video row.
RecipeTeaser teaser()
{
    RecipeTeaser t;
    t.mParentCategoryName = "Desserts";
    t.mSubCategoryName = "Cakes";
    t.mRecipeID = "4711";
    return t;
}

constexpr auto Tablet = Device::Idiom::Tablet;
constexpr auto Phone = Device::Idiom::Phone;
} // namespace

class TstUsageEvents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without a valid temporary directory the state and defaults paths set below would be
        // unusable, so the run stops here.
        QVERIFY(m_dir.isValid());
        // The shared tracker keeps its queue under the state directory.
        qputenv("XDG_STATE_HOME", m_dir.filePath("state").toLocal8Bit());
        // Defaults written by the reports go to a file inside the temporary directory.
        UserDefaults::standardUserDefaults().setFileName(m_dir.filePath("defaults.ini"));
    }

    // Rows switch the process-wide device idiom; QtTest calls cleanup after every row, so each row
    // and test starts from tablet.
    void cleanup() { Device::currentDevice().setUserInterfaceIdiom(Tablet); }

    void eventsCarryCategoryLabelAndValue_data()
    {
        QTest::addColumn<Device::Idiom>("idiom");
        QTest::addColumn<Report>("report");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("label");

        // Category and action are passed as plain literals and turned into QString here to match
        // the column types.
        const auto row = [](const char *name, Device::Idiom idiom, Report report,
                            const char *category, const char *action, const QString &label) {
            QTest::newRow(name) << idiom << report << QString(category) << QString(action) << label;
        };
        // The idiom picks only the category suffix: this tablet row and the phone row below share
        // the action and label pattern.
        row("login, tablet", Tablet, [] { VelUsageEvents::trackButton(VelUsageEvents::LoginCredentials); },
            "ButtonClicked_iPad", "Login-Credentials", "Site-id=46 Login-Credentials");
        row("facebook login failed, phone", Phone,
            [] { VelUsageEvents::trackButton(VelUsageEvents::LoginFacebookFailed); },
            "ButtonClicked_iPhone", "Login-Facebook-Failed", "Site-id=46 Login-Facebook-Failed");
        row("favorites view", Phone, [] { VelUsageEvents::trackButton(VelUsageEvents::ViewFavorites); },
            "ButtonClicked_iPhone", "View_Favorites", "Site-id=46 View_Favorites");
        row("load category", Tablet, [] { VelUsageEvents::trackLoadCategory("Desserts"); },
            "ButtonClicked_iPad", "Load_Category", "Site-id=46 Parent-Cat=Desserts Load_Category");
        row("load subcategory", Phone, [] { VelUsageEvents::trackLoadSubCategory("Desserts", "Cakes"); },
            "ButtonClicked_iPhone", "Load_Sub_Category",
            "Site-id=46 Parent-Cat=Desserts Sub-Cat=Cakes Load_Sub_Category");
        // Load more has its own category prefix instead of ButtonClicked, but its suffix still
        // follows the idiom, as the two rows show.
        row("load more, tablet", Tablet, [] { VelUsageEvents::trackLoadMore(); },
            "LoadMore_iPad", "Load_More", "Site-id=46 Load_More");
        row("load more, phone", Phone, [] { VelUsageEvents::trackLoadMore(); },
            "LoadMore_iPhone", "Load_More", "Site-id=46 Load_More");
        row("favorite from thumbnail, tablet", Tablet,
            [] { VelUsageEvents::trackVideo(VelUsageEvents::AddToFavoritesThumbnail, teaser()); },
            "ButtonClicked_iPad", "AddToFavorites_Thumbnail",
            "Site-id=46 Parent-Cat=Desserts Sub-Cat=Cakes Video-id=4711 AddToFavorites_Thumbnail");
        row("play video, phone", Phone, [] { VelUsageEvents::trackVideo(VelUsageEvents::PlayVideo, teaser()); },
            "ButtonClicked_iPhone", "PlayVideo",
            "Site-id=46 Parent-Cat=Desserts Sub-Cat=Cakes Video-id=4711 PlayVideo");
        row("video sent to cast receiver", Tablet, [] { VelUsageEvents::trackVideoAtChromeCast(teaser()); },
            "ButtonClicked_iPad", "Video_Details",
            "Site-id=46 Parent-Cat=Desserts Sub-Cat=Cakes Video-id=4711 PlayVideoAtChromeCast");
        row("video on AirPlay screen", Phone, [] { VelUsageEvents::trackVideoAtAppleTv(teaser()); },
            "PlayVideoAtAppleTv", "PlayVideoAtAppleTv",
            "Site-id=46 Parent-cat=Desserts Sub-Cat=Cakes PlayVideoAtAppleTv");
        // The entered text follows "Entered-Text= " including its space and is copied into the
        // label as typed.
        row("search text", Tablet, [] { VelUsageEvents::trackSearchText("chocolate cake"); },
            "ButtonClicked_iPad", "Search_Text", "Site-id=46 Entered-Text= chocolate cake Search_Text");
        // Text containing %1 and %2 must come out verbatim, so building the label must not
        // substitute anything inside the user's text.
        row("search text holding placeholders", Tablet, [] { VelUsageEvents::trackSearchText("50%1 %2"); },
            "ButtonClicked_iPad", "Search_Text", "Site-id=46 Entered-Text= 50%1 %2 Search_Text");
        row("search filters", Phone, [] { VelUsageEvents::trackSearchFilter("Vegan,Quick"); },
            "ButtonClicked_iPhone", "Search_Filter", "Site-id=46 Selected-Filters= Vegan,Quick Search_Filter");
    }

    void eventsCarryCategoryLabelAndValue()
    {
        QFETCH(Device::Idiom, idiom);
        QFETCH(Report, report);
        QFETCH(QString, category);
        QFETCH(QString, action);
        QFETCH(QString, label);
        // The idiom is set before the call because the category suffix is chosen when the report
        // is made.
        Device::currentDevice().setUserInterfaceIdiom(idiom);
        report();
        // Earlier rows' hits stay queued; only the newest one is compared, so the queue never has
        // to be emptied between rows.
        const TrackerHit hit = UsageTracker::sharedTracker().queuedHits().last();
        QCOMPARE(hit.kind, TrackerHit::Kind::Event);
        QCOMPARE(hit.category, category);
        QCOMPARE(hit.action, action);
        QCOMPARE(hit.label, label);
        // Every event in the table carries the value -1.
        QCOMPARE(hit.value, -1);
    }

    void launchPageView_data()
    {
        QTest::addColumn<Device::Idiom>("idiom");
        QTest::addColumn<QVariant>("bundleName");
        QTest::addColumn<QString>("path");
        // The path is the bundle name lowercased, an idiom suffix and " Launched".
        QTest::newRow("tablet") << Tablet << QVariant("Brantell") << "/brantell_iPad Launched";
        QTest::newRow("phone") << Phone << QVariant("Brantell") << "/brantell_iPhone Launched";
        // With no bundle name nothing may be queued; the empty path marks that expectation.
        QTest::newRow("no bundle name") << Tablet << QVariant() << "";
    }

    void launchPageView()
    {
        QFETCH(Device::Idiom, idiom);
        QFETCH(QVariant, bundleName);
        QFETCH(QString, path);
        Device::currentDevice().setUserInterfaceIdiom(idiom);
        // The real bundle name is saved and restored right after the report, so later tests see
        // the original value.
        const QVariant saved = Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleName");
        Bundle::mainBundle().setInfoValue("CFBundleName", bundleName);
        // The size before the call tells whether trackLaunch added exactly one hit.
        const auto before = UsageTracker::sharedTracker().queuedHits().size();
        VelUsageEvents::trackLaunch();
        Bundle::mainBundle().setInfoValue("CFBundleName", saved);

        const QList<TrackerHit> hits = UsageTracker::sharedTracker().queuedHits();
        if (path.isEmpty()) {
            QCOMPARE(hits.size(), before);
            return;
        }
        QCOMPARE(hits.size(), before + 1);
        QCOMPARE(hits.last().kind, TrackerHit::Kind::PageView);
        QCOMPARE(hits.last().path, path);
    }

private:
    // Lives as long as the test object, keeping the state and defaults paths valid for all tests;
    // it is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstUsageEvents)
#include "tst_usageevents.moc"
