/*
 * Checks the phone category search screen, built from the storyboard and presented over
 * CategoryScreen. CategoryScreen records the caption, URL, results and page relayouts the search
 * hands over. Helpers drive the category table with real mouse and key events. searches() reads
 * the demo service's request log from seenSearches onward, so each test sees only its own
 * /recipes.php requests. Each test runs in this order: init() counts the requests and shows the
 * root, open() runs after any fault is armed, and cleanup() clears faults, drops the screen and
 * closes the root.
 */
#include "model/RecipeTeaser.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "search/VelCategorySearchViewController.h"
#include "search/VelSearchResultsScreen.h"
#include "search/VelSearchTableViewCell.h"
#include "support/PhoneScreenFixture.h"
#include "support/RecordingAlertPresenter.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// The category screen as the search sees it: it shows the results and owns the page strip.
class CategoryScreen : public ViewController, public VelSearchResultsScreen, public VelCategorySearchDelegate {
public:
    // The caption, URL and results the search passes over when it finishes.
    QString caption;
    QString searchURL;
    RecipeTeaserList results;
    QList<int> relayouts;
    // Starts true so that leaving can be seen to set it false.
    bool searchButtonClicked = true;

    void setSearchFilterText(const QString &text) override { caption = text; }
    void setSearchURL(const QString &url) override { searchURL = url; }
    void clearSearchResults() override { results.clear(); }
    // The phone search is expected never to scroll the results, so a call fails the test.
    void scrollSearchResultsToTop() override { QFAIL("the phone's list is not scrolled"); }
    void searchRequestCompleted(const RecipeTeaserList &teasers) override { results += teasers; }
    void setLoadControllerToDefault() override {}
    void updateDetailsOnView() override {}
    void setIsSearchButtonClicked(bool clicked) override { searchButtonClicked = clicked; }
    // The page number of each relayout request, in order.
    void relayoutPageItems(int page) override { relayouts << page; }
};
} // namespace

// The phone search screen presented over a stand-in category screen, against the demo
// service; the request log shows the addresses sent.
class TstPhoneSearch : public QObject {
    Q_OBJECT
    PhoneScreenFixture<CategoryScreen> f;
    std::shared_ptr<VelCategorySearchViewController> search;
    std::unique_ptr<RecordingAlertPresenter> alerts;
    // The number of /recipes.php requests logged before the current test. searches() skips these.
    qsizetype seenSearches = 0;

    TableView *table() { return search->categoryNamesTableView(); }
    QStringList alertMessages()
    {
        QStringList messages;
        for (const auto &shown : alerts->shown)
            messages << shown.spec.message;
        return messages;
    }
    // Asks the screen for a fresh, unselected header per section and deletes it after reading the
    // title from its first label.
    QStringList headerTitles()
    {
        QStringList titles;
        for (int section = 0; section < table()->numberOfSections(); ++section) {
            std::unique_ptr<View> header(search->getCategoryViewIfSelected(false, section));
            titles << header->findChildren<Label *>().first()->text();
        }
        return titles;
    }
    // The open section and its row count, as "section:rows" ("none" when all are closed).
    QString openSections()
    {
        QStringList open;
        for (int section = 0; section < table()->numberOfSections(); ++section)
            if (table()->numberOfRowsInSection(section) > 0)
                open << QString("%1:%2").arg(section).arg(table()->numberOfRowsInSection(section));
        return open.isEmpty() ? QString("none") : open.join(' ');
    }
    void clickHeader(int section)
    {
        // Layout first, so that the header view exists before it is looked up.
        table()->layoutIfNeeded();
        View *header = table()->headerViewForSection(section);
        QVERIFY(header);
        QTest::mouseClick(header->findChildren<Button *>().first(), Qt::LeftButton, {}, QPoint(100, 20));
    }
    // Scrolls the row to the middle and lays out. The click then goes to the window at the cell's
    // centre, so it passes through the window's own hit testing.
    void clickRow(int section, int row)
    {
        const IndexPath at = IndexPath::forRow(row, section);
        table()->scrollToRowAtIndexPath(at, TableView::ScrollPosition::Middle, false);
        table()->layoutIfNeeded();
        TableViewCell *cell = table()->cellForRowAtIndexPath(at);
        QVERIFY(cell);
        QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {},
                          cell->mapTo(f.window.get(), cell->rect().center()));
    }
    // Opens the section unless it is already the open one, then scans its rows by label and clicks
    // the match. If no row matches, the test fails.
    void pick(int section, const QString &value)
    {
        if (!openSections().startsWith(QString::number(section) + ":"))
            clickHeader(section);
        for (int row = 0; row < table()->numberOfRowsInSection(section); ++row) {
            table()->scrollToRowAtIndexPath(IndexPath::forRow(row, section), TableView::ScrollPosition::Middle, false);
            table()->layoutIfNeeded();
            auto *cell = static_cast<VelSearchTableViewCell *>(table()->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
            if (cell->subCategoryNameLabel()->text() == value) {
                clickRow(section, row);
                return;
            }
        }
        QFAIL(qPrintable("no value " + value));
    }
    QStringList chipTitles()
    {
        QStringList titles;
        for (Button *chip : search->searchView()->chips())
            titles << chip->titleForState(Control::Normal);
        return titles;
    }
    QStringList searches()
    {
        QStringList paths;
        for (const QJsonObject &request : f.service.requests("/recipes.php").mid(seenSearches))
            paths << request.value("path").toString();
        return paths;
    }
    // The log masks the token as "***". The filters part is added only when filters are given,
    // e.g. expectedSearch("spaghetti", "uid:7%20tid:12").
    QString expectedSearch(const QString &keys, const QString &filters = {})
    {
        return "/recipes.php?searchType=search&keys=" + keys + "&appId=4&siteId=46&auth-token=***"
               + (filters.isEmpty() ? QString() : "&filters=" + filters);
    }
    // Categories have loaded once the table is shown and the progress overlay has gone.
    void waitForCategories()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!table()->isHidden(), 10000);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(search->view()));
    }

    // Opens the screen the way the category screen does (after a fault is armed, if any).
    void open()
    {
        // The screen comes from the storyboard by identifier. That identifier is registered in
        // initTestCase.
        search = std::dynamic_pointer_cast<VelCategorySearchViewController>(
            Storyboard::storyboardWithName("main_iPhone").instantiateViewControllerWithIdentifier("VelCategorySearchViewController"));
        QVERIFY(search);
        // The delegate is set as a property before presenting, so the search reports to the root
        // from its first request.
        search->setProperty("delegate", QVariant::fromValue<QObject *>(f.root.get()));
        f.root->presentViewController(search, false);
        // While the field is not being edited, the button reads "Search".
        QCOMPARE(search->cancelButton()->currentTitle(), QString("Search"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        Storyboard::registerClass<VelCategorySearchViewController>("main_iPhone", "VelCategorySearchViewController");
    }

    void init()
    {
        alerts = std::make_unique<RecordingAlertPresenter>();
        // Counted after the previous test's cleanup, so requests from earlier tests are ignored.
        seenSearches = f.service.requests("/recipes.php").size();
        f.showRoot();
    }

    void cleanup()
    {
        f.service.clearFaults();
        search.reset();
        f.closeRoot();
        alerts.reset();
    }

    // Only one section is open at a time. When none is open, numOfRowsInSection and
    // selectedCategoryNameRow both return -1.
    void accordionOpensOneCategoryAtATime()
    {
        open();
        waitForCategories();
        QCOMPARE(headerTitles(), QStringList({"Course", "Cuisine", "Diet", "Producers"}));
        QCOMPARE(openSections(), QString("none"));
        clickHeader(0);
        // Course, section 0, is expected to have three values in the demo data.
        QCOMPARE(openSections(), QString("0:3"));
        QCOMPARE(search->numOfRowsInSection(), 3);
        clickHeader(2); // another header closes the first
        QCOMPARE(openSections(), QString("2:%1").arg(search->filterModel().selectedSubCategoryNames().size()));
        QCOMPARE(search->filterModel().selectedCategoryNameRow(), 2);
        clickHeader(2); // the open one closes
        QCOMPARE(openSections(), QString("none"));
        QCOMPARE(search->numOfRowsInSection(), -1);
        QCOMPARE(search->filterModel().selectedCategoryNameRow(), -1);
    }

    void noCategoriesShowOneEmptyHeader()
    {
        // The answer is replaced by one with no categories. The screen alerts, shows one section
        // with an empty title, and that header opens nothing.
        QVERIFY(f.service.setFault({.path = "/categoryMapper.php", .replaceBody = true, .body = R"({"status":"ok"})"}));
        open();
        QTRY_COMPARE(alertMessages(), QStringList{"There are no categories for search."});
        QCOMPARE(table()->numberOfSections(), 1);
        QCOMPARE(headerTitles(), QStringList{QString()});
        clickHeader(0);
        QCOMPARE(openSections(), QString("none"));
    }

    void chosenValuesBecomeChipsOnePerCategory()
    {
        open();
        waitForCategories();
        const QRectF tableHome = table()->frame();
        // The first chip is always the clear-all chip. The table slides down 48 points to make
        // room for the chips.
        pick(3, "Anna Berg Kitchen");
        QCOMPARE(chipTitles(), QStringList({"Clear all Filters:", "Anna Berg Kitchen"}));
        QTRY_COMPARE(table()->presentationFrame(), tableHome.adjusted(0, 48, 0, 0));
        pick(1, "Italian");
        pick(1, "Asian");
        // "Asian" is refused because Cuisine already has "Italian". The filter string keeps one
        // entry per category, each followed by a space.
        QCOMPARE(alertMessages(), QStringList{"You can only add one filter per subcategory."});
        QCOMPARE(search->filterModel().addedSearchFiltersList(), QString("uid:7 tid:12 "));
        // Redrawn, the chosen value carries the tick.
        table()->reloadData();
        table()->layoutIfNeeded();
        int ticks = 0;
        for (TableViewCell *visible : table()->visibleCells())
            ticks += static_cast<VelSearchTableViewCell *>(visible)->tickMarkImageView()->isHidden() ? 0 : 1;
        QCOMPARE(ticks, 1);
        // Clicking the clear-all chip removes every filter and slides the table back to its
        // starting frame.
        QTest::mouseClick(search->searchView()->chips().first(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(table()->presentationFrame(), tableHome);
        QVERIFY(search->filterModel().addedSearchFiltersList().isEmpty());
    }

    // While editing, the button cancels: it clears the text and goes back to "Search". The second
    // click then searches, but with no keyword and no filters it only alerts, sends nothing and
    // stays presented.
    void keywordButtonCancelsWhileEditing()
    {
        open();
        waitForCategories();
        search->searchTextInputField()->becomeFirstResponder();
        QCOMPARE(search->cancelButton()->currentTitle(), QString("Cancel"));
        QTest::keyClicks(search->searchTextInputField()->lineEdit(), "soup");
        QTest::mouseClick(search->cancelButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(search->searchTextInputField()->text(), QString());
        QCOMPARE(search->cancelButton()->currentTitle(), QString("Search"));
        // Now it searches: with nothing to search for, it says so.
        QTest::mouseClick(search->cancelButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(alertMessages(), QStringList{"Enter search keyword or select filters."});
        QVERIFY(searches().isEmpty());
        QCOMPARE(f.root->presentedViewController(), search);
    }

    void searchesHandTheResultsOver_data()
    {
        QTest::addColumn<QString>("keyword"); // typed and sent with Return; empty: the button
        QTest::addColumn<bool>("withFilters");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("caption");
        // The keyword is percent-encoded, so "mac & cheese" is sent as mac%20%26%20cheese. The
        // space between filters becomes %20.
        QTest::newRow("filters only") << "" << true << expectedSearch("", "uid:7%20tid:12") << "Filtered results";
        QTest::newRow("keyword with signs") << "mac & cheese" << false << expectedSearch("mac%20%26%20cheese")
                                            << "mac & cheese";
        QTest::newRow("keyword and filters") << "spaghetti" << true << expectedSearch("spaghetti", "uid:7%20tid:12") << "spaghetti";
    }

    void searchesHandTheResultsOver()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, withFilters);
        QFETCH(QString, sent);
        QFETCH(QString, caption);
        open();
        waitForCategories();
        if (withFilters) {
            pick(3, "Anna Berg Kitchen");
            pick(1, "Italian");
        }
        // An empty keyword is searched with the button. Otherwise Return in the field sends it and
        // ends editing, so the button reads "Search" again.
        if (keyword.isEmpty()) {
            QTest::mouseClick(search->cancelButton(), Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            QLineEdit *edit = search->searchTextInputField()->lineEdit();
            search->searchTextInputField()->becomeFirstResponder();
            QTest::keyClicks(edit, keyword);
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(search->cancelButton()->currentTitle(), QString("Search"));
        }
        // A successful search dismisses the screen. Exactly one request must have been sent.
        QTRY_VERIFY_WITH_TIMEOUT(!f.root->presentedViewController(), 10000);
        QCOMPARE(searches(), QStringList{sent});
        QCOMPARE(f.root->caption, caption);
        // The stored URL holds the real token, so the masked expectation is compared with the
        // service's token put back in.
        QVERIFY(f.root->searchURL.endsWith(QString(sent).replace("***", f.service.setting(SettingKey::AccessToken))));
        QVERIFY(!f.root->results.isEmpty());
        QVERIFY(f.root->relayouts.isEmpty());
        QVERIFY(alerts->shown.isEmpty());
    }

    // An answer with no videos raises an alert, lifts the overlay, keeps the screen presented and
    // hands no results over.
    void emptyAnswerKeepsTheScreen()
    {
        open();
        waitForCategories();
        search->searchTextInputField()->becomeFirstResponder();
        QTest::keyClicks(search->searchTextInputField()->lineEdit(), "zzzqqq");
        QTest::keyClick(search->searchTextInputField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(alertMessages(), QStringList{"There are no videos for the search made."});
        QTRY_VERIFY(!ProgressOverlay::overlayForView(search->view()));
        QCOMPARE(f.root->presentedViewController(), search);
        QVERIFY(f.root->results.isEmpty());
    }

    void leavingReturnsTheStripToItsFirstPage_data()
    {
        QTest::addColumn<bool>("viaLogo");
        QTest::newRow("back") << false;
        QTest::newRow("logo") << true;
    }

    // Both back and the logo dismiss the screen. The root's strip is relaid out to page 0 once,
    // and the search-button flag is set false, with no search sent.
    void leavingReturnsTheStripToItsFirstPage()
    {
        QFETCH(bool, viaLogo);
        open();
        waitForCategories();
        QTest::mouseClick(viaLogo ? search->logoButton() : search->backButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(!f.root->presentedViewController());
        QCOMPARE(f.root->relayouts, QList<int>{0});
        QVERIFY(!f.root->searchButtonClicked);
        QVERIFY(searches().isEmpty());
    }
};

QTEST_MAIN(TstPhoneSearch)
#include "tst_phonesearch.moc"
