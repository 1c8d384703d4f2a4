/*
 * Integration tests for the tablet search screen, driven by real mouse and key events on a browse
 * screen backed by a demo service. Helpers reach the search controller through the browse screen's
 * presented controller, read chip and row texts, tap rows where they are visible, and read the
 * service's log of /recipes.php requests. The fixture is prepared once and shared by every slot in
 * order. cleanup therefore closes any open search screen, clears recorded alerts and removes
 * service faults before the next slot. Per-slot faults make the service return an error, drop the
 * connection or send unusual category bodies.
 */
#include "../browse/BrowseFixture.h"

#include "browse/VelBrowseView.h"
#include "model/RecipeTeaser.h"
#include "model/VelFilterItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "search/VelFiltersView.h"
#include "search/VelSearchView.h"
#include "search/VelSearchViewController.h"
#include "support/RecordingAlertPresenter.h"

#include <QLineEdit>

// The tablet search screen over the real browse screen, against the demo service; the request
// log shows the exact addresses sent. The slots run in order on one browse screen.
class TstSearchScreen : public QObject {
    Q_OBJECT

    BrowseFixture f;
    // Records each alert shown; the tests compare each entry's spec, with its message and cancel
    // title.
    RecordingAlertPresenter alerts;

    VelBrowseViewController *browse() { return f.screen.get(); }
    VelSearchViewController *search()
    {
        // This is null when nothing is presented or when the presented controller is another type;
        // openSearch and closeSearch use that to tell whether search is open.
        return dynamic_cast<VelSearchViewController *>(browse()->presentedViewController().get());
    }
    VelSearchView *strip() { return search()->searchView(); }
    TableView *categories() { return strip()->categoryNamesTableView(); }
    TableView *values() { return strip()->categoryValuesTableView(); }

    // Chips in strip order; with any filter set, the first chip is "Clear all Filters:".
    QStringList chipTitles()
    {
        QStringList titles;
        for (Button *chip : strip()->chips())
            titles << chip->titleForState(Control::Normal);
        return titles;
    }
    QStringList rowTexts(TableView *table)
    {
        QStringList texts;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // Each row is scrolled into view and laid out before reading, so a cell exists for it
            // even in long tables.
            table->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableView::ScrollPosition::Top, false);
            table->layoutIfNeeded();
            texts << table->cellForRowAtIndexPath(IndexPath::forRow(row, 0))->textLabel()->text();
        }
        return texts;
    }
    QStringList alertMessages()
    {
        QStringList messages;
        for (const auto &shown : alerts.shown)
            messages << shown.spec.message;
        return messages;
    }
    // A click where the viewer sees the row.
    void tapRow(TableView *table, int row)
    {
        table->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableView::ScrollPosition::Top, false);
        table->layoutIfNeeded();
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        QVERIFY(cell);
        // The cell centre is mapped into window coordinates and the window is clicked, so the
        // click goes through normal hit-testing as a user's would.
        const QPoint at = cell->mapTo(f.window.get(), cell->rect().center());
        QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, at);
    }
    void pick(const QString &category, const QString &value)
    {
        const int categoryRow = int(rowTexts(categories()).indexOf(category));
        QVERIFY2(categoryRow >= 0, qPrintable(category));
        tapRow(categories(), categoryRow);
        // Waits until the model has selected the category, so the values table shows that category
        // before its rows are read.
        QTRY_COMPARE(search()->filterModel().selectedCategoryNameRow(), categoryRow);
        const int valueRow = int(rowTexts(values()).indexOf(value));
        QVERIFY2(valueRow >= 0, qPrintable(value));
        tapRow(values(), valueRow);
    }
    void tapChip(const QString &title)
    {
        for (Button *chip : strip()->chips()) {
            if (chip->titleForState(Control::Normal) == title) {
                QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(5, 5));
                return;
            }
        }
        QFAIL(qPrintable("no chip " + title));
    }
    void openSearch()
    {
        // Navigates only when no search screen is presented, then waits for one and checks the
        // browse screen is in Search mode.
        if (!search())
            browse()->topBarController()->navigateToSearchScreen(nullptr);
        QTRY_VERIFY(search());
        QCOMPARE(browse()->kLoadController(), VelLoadMode::Search);
    }
    void waitForCategories()
    {
        // The categories table stays hidden until the category answer is shown; this waits up to
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!categories()->isHidden(), 10000);
        QVERIFY(!ProgressOverlay::overlayForView(search()->view()));
        // The screen has appeared: the keyword field has the keyboard focus.
        QTRY_VERIFY(search()->searchTextInputField()->isFirstResponder());
    }
    void closeSearch()
    {
        if (!search())
            return;
        QTest::mouseClick(search()->closeButton(), Qt::LeftButton, {}, QPoint(10, 10));
        // Waits until nothing is presented on the browse screen.
        QTRY_VERIFY(!browse()->presentedViewController());
    }
    void typeAndReturn(const QString &text)
    {
        QLineEdit *edit = search()->searchTextInputField()->lineEdit();
        // Clearing first stops earlier text from prefixing the new keyword; Return starts the
        // search as the button does.
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The search addresses logged so far, secrets masked.
    QStringList searches()
    {
        QStringList paths;
        // Requests to /recipes.php in the order sent. The logged path masks the token as "***",
        // which expectedSearch matches.
        for (const QJsonObject &request : f.service.requests("/recipes.php"))
            paths << request.value("path").toString();
        return paths;
    }
    QString expectedSearch(const QString &keys, const QString &filters = {})
    {
        // Follows the address layout: keys, the fixed app and site, the masked token, then filters
        // only when given.
        return "/recipes.php?searchType=search&keys=" + keys + "&appId=4&siteId=46&auth-token=***"
               + (filters.isEmpty() ? QString() : "&filters=" + filters);
    }
    QStringList headerChips(int section)
    {
        TableView *table = browse()->browseView()->browseTableView();
        // Builds a new header view for the section; the unique_ptr deletes it when the helper
        // returns.
        std::unique_ptr<View> header(browse()->viewForHeaderInSection(table, section));
        QStringList titles;
        for (VelFiltersView *bar : header->findChildren<VelFiltersView *>()) {
            QList<Button *> chips = bar->findChildren<Button *>();
            // Sorting by x reads the chips left to right, whatever the child order.
            std::sort(chips.begin(), chips.end(), [](Button *a, Button *b) { return a->frame().x() < b->frame().x(); });
            for (Button *chip : chips)
                titles << chip->titleForState(Control::Normal);
        }
        return titles;
    }
    QStringList resultTitles()
    {
        QStringList titles;
        // Collects titles across every result group, in group order.
        for (const RecipeTeaserListPtr &group : browse()->allSearchDetails())
            for (const RecipeTeaserPtr &teaser : *group)
                titles << teaser->mTitle;
        return titles;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        f.showScreen();
        // Waits up to twenty seconds for the channel page before any slot runs.
        QTRY_VERIFY_WITH_TIMEOUT(!browse()->pager().allChannelDetails().isEmpty(), 20000);
    }

    void cleanup()
    {
        // Runs after every slot, so each slot starts on a closed screen with no alerts and no
        // faults.
        closeSearch();
        alerts.shown.clear();
        f.service.clearFaults();
    }

    void opensWithFocusAndAsksForTheCategories()
    {
        openSearch();
        waitForCategories();
        // Each opening asks for the categories exactly once.
        QCOMPARE(f.service.requests("/categoryMapper.php").size(), 1);
        QCOMPARE(rowTexts(categories()), QStringList({"Course", "Cuisine", "Diet", "Producers"}));
        // The first category is open; its values sorted, names capitalised.
        QCOMPARE(rowTexts(values()), QStringList({"Breakfast", "Dessert", "Main Course"}));
        // White text marks the open category row.
        QCOMPARE(categories()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->textLabel()->textColor(),
                 QColor(Qt::white));
    }

    void neitherKeywordNorFilterSendsNothing()
    {
        openSearch();
        waitForCategories();
        // With no keyword and no filter, Search shows an alert, sends nothing and leaves the
        // screen open.
        QTest::mouseClick(search()->searchButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(alertMessages(), QStringList{"Enter search keyword or select filters."});
        QVERIFY(searches().isEmpty());
        QVERIFY(search());
    }

    void oneFilterPerCategoryAndChipsToTakeThemOff()
    {
        openSearch();
        waitForCategories();
        pick("Producers", "Anna Berg Kitchen");
        pick("Cuisine", "Italian");
        QCOMPARE(chipTitles(), QStringList({"Clear all Filters:", "Anna Berg Kitchen", "Italian"}));
        // A chosen value is drawn in white.
        QCOMPARE(values()->cellForRowAtIndexPath(IndexPath::forRow(rowTexts(values()).indexOf("Italian"), 0))
                     ->textLabel()->textColor(), QColor(Qt::white));
        // A second value in Cuisine is refused with an "Ok" alert, and the tokens stay as they
        // were.
        pick("Cuisine", "Asian");
        QCOMPARE(alertMessages(), QStringList{"You can only add one filter per subcategory."});
        QCOMPARE(alerts.shown.first().spec.cancelButtonTitle, QString("Ok"));
        QCOMPARE(search()->filterModel().addedSearchFiltersList(), QString("uid:7 tid:12 "));

        // The term chip: its id gives "uid:12 ", which is not there, so "tid:12 " goes.
        tapChip("Italian");
        QTRY_COMPARE(chipTitles(), QStringList({"Clear all Filters:", "Anna Berg Kitchen"}));
        QCOMPARE(search()->filterModel().addedSearchFiltersList(), QString("uid:7 "));
        // With Italian removed, Cuisine accepts a value again.
        pick("Cuisine", "Asian");
        QCOMPARE(chipTitles(), QStringList({"Clear all Filters:", "Anna Berg Kitchen", "Asian"}));

        // Clear all removes every chip, shows the filter title label again, and empties both the
        // model's tokens and the app-wide filters array.
        tapChip("Clear all Filters:");
        QTRY_VERIFY(chipTitles().isEmpty());
        QVERIFY(!strip()->filterTitleLabel()->isHidden());
        QVERIFY(search()->filterModel().addedSearchFiltersList().isEmpty());
        QVERIFY(VelAppGlobals::sharedAppGlobals().mFiltersArray()->isEmpty());
    }

    void filtersOnlySearchSendsBothTokensAndShowsTheResults()
    {
        openSearch();
        waitForCategories();
        pick("Producers", "Anna Berg Kitchen");
        pick("Cuisine", "Italian");
        QTest::mouseClick(search()->searchButton(), Qt::LeftButton, {}, QPoint(10, 10));
        // On results the search screen dismisses itself, so the test waits for nothing to be
        // presented.
        QTRY_VERIFY_WITH_TIMEOUT(!browse()->presentedViewController(), 10000);
        QCOMPARE(searches(), QStringList{expectedSearch("", "uid:7%20tid:12")});
        // The browse screen keeps the unmasked address, built from the service's base URL and the
        // real token setting.
        QCOMPARE(browse()->searchURL(), f.service.baseUrl().toString() + "/recipes.php?searchType=search&keys=&appId=4"
                                            "&siteId=46&auth-token=" + f.service.setting(SettingKey::AccessToken)
                                            + "&filters=uid:7%20tid:12");
        QCOMPARE(browse()->kLoadController(), VelLoadMode::Search);
        QCOMPARE(resultTitles().size(), 20); // the Italian row of the demo catalogue
        // Section 0's header shows one chip per filter, in the order chosen.
        QCOMPARE(headerChips(0), QStringList({"Anna Berg Kitchen", "Italian"}));
        QVERIFY(alerts.shown.isEmpty());
    }

    void keywordWithSignsArrivesAsOneValueAndMatches()
    {
        openSearch();
        waitForCategories();
        typeAndReturn("mac & cheese");
        QTRY_VERIFY_WITH_TIMEOUT(!browse()->presentedViewController(), 10000);
        QCOMPARE(searches().last(), expectedSearch("mac%20%26%20cheese"));
        const QStringList titles = resultTitles();
        QVERIFY(!titles.isEmpty());
        // Every result starts with the whole phrase, showing the service received "mac & cheese"
        // as one value.
        for (const QString &title : titles)
            QVERIFY2(title.startsWith("mac & cheese", Qt::CaseInsensitive), qPrintable(title));
        QCOMPARE(browse()->searchFilterText(), QString("mac & cheese"));
        QCOMPARE(headerChips(0), QStringList{"mac & cheese"});
    }

    void keywordAfterFiltersComesLastInTheHeader()
    {
        openSearch();
        waitForCategories();
        pick("Diet", "Vegetarian");
        QLineEdit *edit = search()->searchTextInputField()->lineEdit();
        QTest::keyClicks(edit, "soup");
        QTest::mouseClick(search()->searchButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY_WITH_TIMEOUT(!browse()->presentedViewController(), 10000);
        QCOMPARE(searches().last(), expectedSearch("soup", "tid:31"));
        // The keyword chip follows the filter chips in the header.
        QCOMPARE(headerChips(0), QStringList({"Vegetarian", "soup"}));
    }

    void unusualKeywordsGoAsOneValue_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("found");
        QTest::newRow("plus signs") << "c++ cake" << true;
        QTest::newRow("control characters") << QString("soup\t\x01\x7f") << true;
        // The service finds nothing for these, so an alert is expected instead of results.
        QTest::newRow("10,000 characters") << QString(10000, 'a') << false;
        QTest::newRow("10,000 characters beyond ASCII") << QString(10000, QChar(0x00FC)) << false;
    }

    void unusualKeywordsGoAsOneValue()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, found);
        openSearch();
        waitForCategories();
        const auto before = searches().size();
        // setText skips keystrokes, so control characters reach the field unchanged.
        search()->searchTextInputField()->setText(keyword);
        QTest::mouseClick(search()->searchButton(), Qt::LeftButton, {}, QPoint(10, 10));
        // Waits for exactly one new request.
        QTRY_COMPARE_WITH_TIMEOUT(searches().size(), before + 1, 10000);
        const QUrlQuery sent(QUrl(searches().last()).query());
        QCOMPARE(sent.queryItemValue("keys", QUrl::FullyDecoded), keyword);
        // Exactly five parameters: searchType, keys, appId, siteId and auth-token. No stray part
        // of the keyword became a parameter, and no filters were sent.
        QCOMPARE(sent.queryItems().size(), 5);
        if (found)
            QTRY_VERIFY_WITH_TIMEOUT(!browse()->presentedViewController(), 10000);
        else
            QTRY_COMPARE(alertMessages(), QStringList{"There are no videos for the search made."});
    }

    void emptyAnswerKeepsTheScreenAndItsFilters()
    {
        openSearch();
        waitForCategories();
        // A producer name beyond ASCII; its token is "uid:164246 ".
        pick("Producers", QString::fromUtf8("Jürgen Müller"));
        typeAndReturn("ramen");
        // An empty answer shows an alert but keeps the screen, its chips and its tokens.
        QTRY_COMPARE(alertMessages(), QStringList{"There are no videos for the search made."});
        QCOMPARE(searches().last(), expectedSearch("ramen", "uid:164246"));
        QVERIFY(search());
        QTRY_VERIFY(!ProgressOverlay::overlayForView(search()->view()));
        QCOMPARE(chipTitles(), QStringList({"Clear all Filters:", QString::fromUtf8("Jürgen Müller")}));
        QCOMPARE(search()->filterModel().addedSearchFiltersList(), QString("uid:164246 "));
    }

    void failedSearchesAlert_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("status 500") << false;
        QTest::newRow("connection dropped") << true;
    }

    void failedSearchesAlert()
    {
        QFETCH(bool, drop);
        openSearch();
        waitForCategories();
        DemoService::Fault fault;
        fault.path = "/recipes.php";
        // A dropped connection is set with status 0 and drop on; the other row uses status 500.
        fault.status = drop ? 0 : 500;
        fault.drop = drop;
        QVERIFY(f.service.setFault(fault));
        typeAndReturn("chicken");
        QTRY_COMPARE(alertMessages(), QStringList{"There are no videos for the search made."});
        QVERIFY(search());
        QTRY_VERIFY(!ProgressOverlay::overlayForView(search()->view()));
        // After a failure, the overlay is gone and the top bar takes input again.
        QVERIFY(search()->topBarView()->isUserInteractionEnabled());
    }

    void failedCategoriesAlertButKeywordsStillWork_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("status 500") << false;
        QTest::newRow("connection dropped") << true;
    }

    void failedCategoriesAlertButKeywordsStillWork()
    {
        QFETCH(bool, drop);
        DemoService::Fault fault;
        fault.path = "/categoryMapper.php";
        fault.status = drop ? 0 : 500;
        fault.drop = drop;
        // The fault is set before opening, so the first category request fails.
        QVERIFY(f.service.setFault(fault));
        openSearch();
        QTRY_COMPARE(alertMessages(), QStringList{"There are no categories for search."});
        QTRY_VERIFY(!ProgressOverlay::overlayForView(search()->view()));
        // The categories table stays hidden, yet a keyword search still goes out.
        QVERIFY(categories()->isHidden());
        typeAndReturn("chicken");
        QTRY_VERIFY_WITH_TIMEOUT(!browse()->presentedViewController(), 10000);
        QCOMPARE(searches().last(), expectedSearch("chicken"));
    }

    void oddCategoryAnswersLeaveTheScreenUsable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("categoryRows");
        QTest::addColumn<int>("valueRows"); // of the first category
        // Each row replaces the category answer body. Here only "Diet" is an object, so the other
        // members are ignored.
        QTest::newRow("members that are not objects")
            << QByteArray(R"({"status":"ok","type":"filters","Diet":{"Vegan":"32"},"x":[1,2],"y":"z","n":null})")
            << 1 << 1;
        // Values whose IDs are text that is not a number, nested or null are dropped, leaving only
        // Vegan.
        QTest::newRow("term ids that are not numbers")
            << QByteArray(R"({"status":"ok","Diet":{"Vegan":"32","Odd":"abc","Nested":{"a":1},"None":null}})") << 1 << 1;
        // An empty category is still listed. "Diet" sorts first, and its one value has a numeric
        // ID.
        QTest::newRow("an empty category") << QByteArray(R"({"status":"ok","Empty":{},"Diet":{"Vegan":32}})") << 2 << 1;
        // Five hundred categories with two values each, exercising long scrolling in both tables.
        QByteArray many = R"({"status":"ok")";
        for (int i = 0; i < 500; ++i)
            many += QString(R"(,"Category %1":{"a":"%1","b":"%2"})").arg(i).arg(i + 1000).toUtf8();
        QTest::newRow("500 categories") << many + "}" << 500 << 2;
        // One category with a thousand values whose IDs are JSON numbers.
        QByteArray values = R"({"status":"ok","Big":{)";
        for (int i = 0; i < 1000; ++i)
            values += QString(R"(%1"Value %2":%2)").arg(i ? "," : "").arg(i).toUtf8();
        QTest::newRow("1,000 values") << values + "}}" << 1 << 1000;
    }

    void oddCategoryAnswersLeaveTheScreenUsable()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, categoryRows);
        QFETCH(int, valueRows);
        DemoService::Fault fault;
        fault.path = "/categoryMapper.php";
        fault.replaceBody = true;
        fault.body = body;
        QVERIFY(f.service.setFault(fault));
        openSearch();
        waitForCategories();
        QCOMPARE(categories()->numberOfRowsInSection(0), categoryRows);
        QCOMPARE(values()->numberOfRowsInSection(0), valueRows);
        // Both tables scroll to their ends and draw the rows there.
        for (TableView *table : {categories(), values()}) {
            const IndexPath last = IndexPath::forRow(table->numberOfRowsInSection(0) - 1, 0);
            table->scrollToRowAtIndexPath(last, TableView::ScrollPosition::Bottom, false);
            table->layoutIfNeeded();
            QVERIFY(table->cellForRowAtIndexPath(last));
        }
        // Choosing the last value gives two chips: "Clear all Filters:" and that value.
        tapRow(values(), valueRows - 1);
        QCOMPARE(chipTitles().size(), 2);
        QVERIFY(alerts.shown.isEmpty());
    }

    void closingReturnsToChannels()
    {
        openSearch();
        waitForCategories();
        closeSearch();
        // Closing puts the browse screen back in Channels mode, and its channel items load again.
        QCOMPARE(browse()->kLoadController(), VelLoadMode::Channels);
        QTRY_VERIFY_WITH_TIMEOUT(!browse()->itemsForChannel().isEmpty()
                                     && browse()->itemsForChannel().first().channelItem,
                                 10000);
    }
};

// QTEST_MAIN creates a full application object, which the widget screens and window need.
QTEST_MAIN(TstSearchScreen)
#include "tst_searchscreen.moc"
