#include "BrowseFixture.h"

#include "account/VeliPhoneLoginViewController.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "recipe/VelCategoryImageView.h"
#include "recipe/VelOtherInfoViewController.h"
#include "search/VelCategorySearchViewController.h"
#include "support/RecordingAlertPresenter.h"

#include <QLineEdit>

// The phone's secondary screens opened from the real category screen: what each is handed and
// what the category screen shows once it is gone. The slots run in order on one screen.
class TstPhoneWalk : public QObject {
    Q_OBJECT

    BrowseFixture f;
    RecordingAlertPresenter alerts;

    VelCategoryViewController *screen() { return f.phone.get(); }
    CircularPageStrip *strip() { return screen()->circularScrollView(); }
    int rows() { return screen()->numberOfRowsInSection(screen()->thumbnailsTableView(), 0); }
    QString caption() { return screen()->categoryTitleLabel()->text(); }
    // The screen shown over the category screen, once there, if it is a `Screen`.
    template <typename Screen>
    Screen *presented()
    {
        if (!QTest::qWaitFor([this] { return screen()->presentedViewController() != nullptr; }, 10000))
            return nullptr;
        return dynamic_cast<Screen *>(screen()->presentedViewController().get());
    }
    // Opens the information of the first row with its info button.
    VelOtherInfoViewController *openInfo()
    {
        TableView *table = screen()->thumbnailsTableView();
        table->scrollToTop(false);
        table->layoutIfNeeded();
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
        if (!cell)
            return nullptr;
        QTest::mouseClick(cell->findChild<VelCategoryImageView *>()->infoButton(), Qt::LeftButton);
        return presented<VelOtherInfoViewController>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        f.showPhoneScreen();
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 20000);
    }

    // A guest is offered the login at start and again on the Favorites page; leaving it brings
    // the strip back to the first channel.
    void theLoginReportsBackToTheCategoryScreen()
    {
        for (int page : {-1, 4}) {
            if (page >= 0)
                strip()->scrollToPage(page, false);
            VeliPhoneLoginViewController *login = presented<VeliPhoneLoginViewController>();
            QVERIFY(login);
            login->back(nullptr);
            QTRY_VERIFY(!screen()->presentedViewController());
            QTRY_COMPARE_WITH_TIMEOUT(strip()->currentIndex(), 0, 5000);
            QCOMPARE(screen()->kLoadController(), VelLoadMode::Channels);
            QTRY_COMPARE_WITH_TIMEOUT(caption(), QString("Weeknight Dinners"), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
        }
        QCOMPARE(f.requestsContaining("/getFavorites.php?").size(), 1); // only the start-up one
    }

    // The detail fetched by the information screen stays with the category screen and serves
    // the next opening of the same recipe without asking again.
    void theInformationKeepsItsDetailOnTheCategoryScreen()
    {
        const RecipeTeaserPtr teaser = screen()->selectedSubCategoryDetails()->first();
        VelOtherInfoViewController *info = openInfo();
        QVERIFY(info);
        QCOMPARE(info->property("buttonTag").toInt(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(info->detailedRecipe(), 10000);
        QCOMPARE(info->detailedRecipe()->mTitle, teaser->mTitle);
        QCOMPARE(screen()->getRecipeDetails(), info->detailedRecipe());
        const RecipeDetailPtr kept = info->detailedRecipe();
        const qsizetype asked = f.requestsContaining("/recipeInfo.php").size();
        QCOMPARE(asked, 1);
        screen()->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!screen()->presentedViewController());

        info = openInfo();
        QVERIFY(info);
        QCOMPARE(info->detailedRecipe(), kept);
        QCOMPARE(f.requestsContaining("/recipeInfo.php").size(), asked);
        screen()->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!screen()->presentedViewController());
    }

    // The search screen's results land on the strip's Search page under the keyword.
    void searchResultsLandOnTheSearchPage()
    {
        screen()->search();
        auto *search = presented<VelCategorySearchViewController>();
        QVERIFY(search);
        QCOMPARE(dynamic_cast<VelCategoryViewController *>(search->delegate()), screen());
        QTRY_VERIFY_WITH_TIMEOUT(!search->categoryNamesTableView()->isHidden(), 10000);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(search->view()));
        QLineEdit *edit = search->searchTextInputField()->lineEdit();
        search->searchTextInputField()->becomeFirstResponder();
        QTest::keyClicks(edit, "spaghetti");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->presentedViewController(), 10000);
        QCOMPARE(f.requestsContaining("/recipes.php?searchType=search&keys=spaghetti").size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(strip()->currentIndex(), 5, 5000);
        QCOMPARE(screen()->kLoadController(), VelLoadMode::Search);
        QCOMPARE(caption(), QString("spaghetti"));
        QVERIFY(rows() > 0);
        QVERIFY(!screen()->isSearchButtonClicked());
        QVERIFY(alerts.shown.isEmpty());
    }
};

QTEST_MAIN(TstPhoneWalk)
#include "tst_phonewalk.moc"
