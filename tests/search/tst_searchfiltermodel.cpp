/*
 * Unit tests for VelSearchFilterModel, run with no screen. Each test builds the model from an
 * Environment of four callbacks: one hands it a filter list the test owns, one builds addresses
 * through VelEndpoints, and two record usage reports. Helpers build category maps, pick a value
 * the way a screen would, and render the shared list as "title/id" strings so assertions can read
 * what the model wrote. init reseeds the shared list with one leftover item and empties the
 * reports before every test. The last tests call the address builder directly to check how keyword
 * and filter text are encoded into the query.
 */
#include "model/Category.h"
#include "model/VelFilterItem.h"
#include "search/VelSearchFilterModel.h"
#include "service/VelEndpoints.h"

#include <QUrlQuery>
#include <QtTest>

namespace {
// Sets only the name and term ID, and keeps the ID a string so tests can pass IDs that are not
// numbers for the model to drop.
CategoryPtr value(const QString &name, const QString &termID)
{
    auto category = std::make_shared<Category>();
    category->mCategoryName = name;
    category->mCategoryTermID = termID;
    return category;
}

// The demo catalogue's shape: producers, two term categories.
QVariantMap catalogue()
{
    // Each key is a category name mapped to a CategoryList wrapped in a QVariant, the form
    // setSearchCategories takes. In the tests, only "Producers" values yield uid tokens; values of
    // the other two yield tid tokens.
    return {
        {"Producers", QVariant::fromValue(CategoryList{value("Anna Berg Kitchen", "7"), value("Studio Nine", "9")})},
        {"Cuisine", QVariant::fromValue(CategoryList{value("Italian", "12"), value("Asian", "14")})},
        {"Course", QVariant::fromValue(CategoryList{value("Dessert", "21")})},
    };
}

// The shared filters list and the usage reports the model reaches, kept by the test.
VelFilterItemList sharedFilters;
// Every Search_Text and Search_Filter line the model reports through its environment, in call
// order.
QStringList reports;

// Renders each item as "title/id", e.g. "Anna Berg Kitchen/7", or "soup/-1" for the keyword item,
// so list contents and order can be compared as strings.
QStringList filterTitles()
{
    QStringList titles;
    for (const VelFilterItemPtr &item : std::as_const(sharedFilters))
        titles << QString("%1/%2").arg(item->filterTitle).arg(item->filterID);
    return titles;
}

// A fixed local host and token make expected addresses exact; the "auth-token=1234567" in the
// address rows comes from here.
QString searchAddress(const QString &keyword, const QString &filters)
{
    VelEndpointSettings settings;
    settings.recordHost = "http://127.0.0.1:8080";
    settings.accessToken = "1234567";
    return VelEndpoints(settings).searchAddress(keyword, filters);
}

// The four callbacks follow the Environment's member order: list accessor, address builder,
// keyword report, filter-titles report. The accessor returns a reference, so the model edits
// sharedFilters itself.
VelSearchFilterModel::Environment environment()
{
    return {
        []() -> VelFilterItemList & { return sharedFilters; },
        &searchAddress,
        [](const QString &keyword) { reports << "Search_Text: " + keyword; },
        [](const QString &titles) { reports << "Search_Filter: " + titles; },
    };
}

// Chooses the value named `name` of category `category` the way a screen does; returns the
// token (empty when the rule refused).
QString choose(VelSearchFilterModel &model, const QString &category, const QString &name)
{
    // The first call makes sortedArray current before the index lookup. The second call, after the
    // row changes, loads the newly selected category's values into selectedSubCategoryNames.
    model.setSubCategoriesValue();
    model.setSelectedCategoryNameRow(int(model.sortedArray().indexOf(category)));
    model.setSubCategoriesValue();
    const CategoryList values = model.selectedSubCategoryNames();
    for (int row = 0; row < values.size(); ++row) {
        if (values.at(row)->mCategoryName != name)
            continue;
        QString token;
        // Any result other than Chosen, such as a second value in a category that already has one,
        // returns an empty token and appends nothing.
        if (model.chooseValueAtRow(row, &token) != VelSearchFilterModel::Choice::Chosen)
            return {};
        // The capitalised name becomes the filter item's title, which filterTitles shows; the term
        // ID is passed as a number.
        model.appendFilter(token, VelSearchFilterModel::capitalized(name), values.at(row)->mCategoryTermID.toInt());
        return token;
    }
    // A name that is not in the category also yields an empty token.
    return {};
}
} // namespace

class TstSearchFilterModel : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Building a model must empty this one leftover item, as startsWithAnEmptySharedList
        // checks.
        sharedFilters = {std::make_shared<VelFilterItem>()}; // left by a previous screen
        reports.clear();
    }

    void startsWithAnEmptySharedList()
    {
        VelSearchFilterModel model(environment());
        QVERIFY(sharedFilters.isEmpty());
    }

    void categoryKindAndDisplayName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("token");
        // Only the plural "Producers", in any case, gives a uid token. Every other name, the
        // singular included, gives tid.
        QTest::newRow("producers") << "Producers" << "Producers" << "uid:7 ";
        QTest::newRow("producers, upper case") << "PRODUCERS" << "Producers" << "uid:7 ";
        QTest::newRow("producers, mixed case") << "pRoDuCeRs" << "Producers" << "uid:7 ";
        QTest::newRow("singular is a term") << "Producer" << "Producer" << "tid:7 ";
        QTest::newRow("more words") << "top producers" << "Top Producers" << "tid:7 ";
        // Capitalising upper-cases the first letter of each blank-separated word and lower-cases
        // the rest, beyond ASCII too, so "one-pan" keeps its lower "p".
        QTest::newRow("beyond ASCII") << "deutsche KÜCHE" << "Deutsche Küche" << "tid:7 ";
        QTest::newRow("words split by blanks only") << "one-pan MEALS" << "One-pan Meals" << "tid:7 ";
    }

    void categoryKindAndDisplayName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, token);
        QCOMPARE(VelSearchFilterModel::capitalized(name), shown);
        // The ID follows the prefix and ends with one blank, the separator that
        // addedSearchFiltersList concatenation depends on.
        QCOMPARE(VelSearchFilterModel::filterToken(name, "7"), token);
    }

    void categoriesAndValuesSortWithoutCase()
    {
        VelSearchFilterModel model(environment());
        model.setSearchCategories({
            {"diet", QVariant::fromValue(CategoryList{})},
            {"Producers", QVariant::fromValue(CategoryList{})},
            {"course", QVariant::fromValue(CategoryList{value("banana", "1"), value("Apple", "2"), value("apple", "3"),
                                                        value("APPLE", "4"), value("avocado", "5")})},
            {"Cuisine", QVariant::fromValue(CategoryList{})},
        });
        // With no row selected, the first sorted category, "course", is open, so its values are
        // the ones listed.
        model.setSubCategoriesValue();
        // Category names sort ignoring case, so "course" comes before "Cuisine" and "diet" before
        // "Producers".
        QCOMPARE(model.sortedArray(), QStringList({"course", "Cuisine", "diet", "Producers"}));
        // Values also sort ignoring case: the three spellings of apple come before "avocado",
        // which comes before "banana".
        QStringList ids;
        for (const CategoryPtr &c : model.selectedSubCategoryNames())
            ids << c->mCategoryTermID;
        // Equal names keep the order they came in.
        QCOMPARE(ids, QStringList({"2", "3", "4", "5", "1"}));
    }

    void valuesWithoutANumericTermIdAreLeftOut()
    {
        VelSearchFilterModel model(environment());
        model.setSearchCategories({{"Cuisine", QVariant::fromValue(CategoryList{
                                                   value("Italian", "12"), value("Odd", "abc"), value("Empty", ""),
                                                   value("Padded", "007"), value("Half", "1.5"),
                                                   value("Negative", "-1")})}});
        model.setSubCategoriesValue();
        QStringList names;
        for (const CategoryPtr &c : model.selectedSubCategoryNames())
            names << c->mCategoryName + "=" + c->mCategoryTermID;
        // Only IDs that read as a non-negative whole number survive, and "007" comes back as "7".
        // "abc", the empty ID, "1.5" and "-1" are dropped.
        QCOMPARE(names, QStringList({"Italian=12", "Padded=7"}));
    }

    void oneFilterPerCategoryInTheOrderChosen()
    {
        VelSearchFilterModel model(environment());
        model.setSearchCategories(catalogue());
        QCOMPARE(choose(model, "Producers", "Anna Berg Kitchen"), QString("uid:7 "));
        QCOMPARE(choose(model, "Cuisine", "Italian"), QString("tid:12 "));
        // Tokens are concatenated in the order chosen, each keeping its trailing blank.
        QCOMPARE(model.addedSearchFiltersList(), QString("uid:7 tid:12 "));
        // A second value, or the chosen one again, in a category that has one: refused.
        QVERIFY(choose(model, "Cuisine", "Asian").isEmpty());
        QVERIFY(choose(model, "Producers", "Anna Berg Kitchen").isEmpty());
        QCOMPARE(model.addedSearchFiltersList(), QString("uid:7 tid:12 "));
        // One item per accepted choice, in order; the leftover item from init is gone.
        QCOMPARE(filterTitles(), QStringList({"Anna Berg Kitchen/7", "Italian/12"}));
        // isChosenValue looks at the selected category, so Cuisine is selected first. Italian (12)
        // is chosen there and Asian (14) is not.
        model.setSelectedCategoryNameRow(int(model.sortedArray().indexOf("Cuisine")));
        QVERIFY(model.isChosenValue(*value("Italian", "12")));
        QVERIFY(!model.isChosenValue(*value("Asian", "14")));
    }

    void removingAChip_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("termID");
        QTest::addColumn<QString>("filtersLeft");
        QTest::addColumn<QStringList>("categoriesLeft");
        QTest::addColumn<QStringList>("itemsLeft");
        // The test always passes the token as "uid:<id> ". For a term chip that token is absent,
        // and the matching "tid:<id> " goes instead.
        QTest::newRow("term chip: the uid token is not there, the tid one goes")
            << "Italian" << 12 << "uid:7 tid:21 " << QStringList{"Course", "Producers"}
            << QStringList{"Anna Berg Kitchen/7", "Dessert/21"};
        QTest::newRow("producer chip") << "Anna Berg Kitchen" << 7 << "tid:12 tid:21 "
                                       << QStringList{"Course", "Cuisine"} << QStringList{"Italian/12", "Dessert/21"};
        // A title that no item has still removes Dessert, because the item with ID 21 goes.
        QTest::newRow("a title no filter has: the id alone decides") << "Unknown" << 21 << "uid:7 tid:12 "
            << QStringList{"Cuisine", "Producers"}
            << QStringList{"Anna Berg Kitchen/7", "Italian/12"};
    }

    void removingAChip()
    {
        QFETCH(QString, title);
        QFETCH(int, termID);
        QFETCH(QString, filtersLeft);
        QFETCH(QStringList, categoriesLeft);
        QFETCH(QStringList, itemsLeft);
        VelSearchFilterModel model(environment());
        model.setSearchCategories(catalogue());
        choose(model, "Producers", "Anna Berg Kitchen");
        choose(model, "Cuisine", "Italian");
        choose(model, "Course", "Dessert");
        // Returns false here because filters remain; it returns true only when the last filter
        // goes.
        QVERIFY(!model.removeFilter(QString("uid:%1 ").arg(termID), title, termID));
        QCOMPARE(model.addedSearchFiltersList(), filtersLeft);
        // The categories that still hold a value, listed in sorted key order.
        QCOMPARE(model.selectedFiltersCategory().keys(), categoriesLeft);
        QCOMPARE(filterTitles(), itemsLeft);
    }

    void aTermChipLeavesAProducerOfTheSameIdAlone()
    {
        VelSearchFilterModel model(environment());
        QVariantMap categories = catalogue();
        // Italian now shares ID 7 with the producer, so both "uid:7 " and "tid:7 " are present.
        categories.insert("Cuisine", QVariant::fromValue(CategoryList{value("Italian", "7")}));
        model.setSearchCategories(categories);
        choose(model, "Producers", "Anna Berg Kitchen");
        choose(model, "Cuisine", "Italian");
        QCOMPARE(model.addedSearchFiltersList(), QString("uid:7 tid:7 "));
        // Both filters have ID 7, so the title "Italian" decides: the tid token and the Italian
        // item go, and the producer stays.
        model.removeFilter("uid:7 ", "Italian", 7);
        QCOMPARE(model.addedSearchFiltersList(), QString("uid:7 "));
        QCOMPARE(model.selectedFiltersCategory().keys(), QStringList{"Producers"});
        QCOMPARE(filterTitles(), QStringList{"Anna Berg Kitchen/7"});
        QVERIFY(model.removeFilter("uid:7 ", "Anna Berg Kitchen", 7));
        QVERIFY(filterTitles().isEmpty());
    }

    void clearingKeepsOnlyTheKeyword()
    {
        VelSearchFilterModel model(environment());
        model.setSearchCategories(catalogue());
        choose(model, "Producers", "Studio Nine");
        // prepareSearch adds the keyword item, "soup" with ID -1, to the shared list.
        QVERIFY(model.prepareSearch("soup"));
        choose(model, "Cuisine", "Asian");
        // Drops every token, every category choice and every filter item, but keeps the keyword
        // item.
        model.clearAdvancedFilters();
        QVERIFY(model.addedSearchFiltersList().isEmpty());
        QVERIFY(model.selectedFiltersCategory().isEmpty());
        QCOMPARE(filterTitles(), QStringList{"soup/-1"});
        // Every category is open for a value again.
        QCOMPARE(choose(model, "Cuisine", "Italian"), QString("tid:12 "));
    }

    void searchNeedsAKeywordOrAFilter()
    {
        VelSearchFilterModel model(environment());
        // With no keyword and no filter, nothing is built and nothing is reported.
        QVERIFY(!model.prepareSearch(QString()));
        QVERIFY(reports.isEmpty());
        // Blanks are a keyword.
        const auto search = model.prepareSearch("  ");
        QVERIFY(search);
        // The keyword goes into "keys" untrimmed.
        QCOMPARE(QUrlQuery(QUrl(search->address)).queryItemValue("keys"), QString("  "));
    }

    void keywordItemIsReplacedAndEventsNameWhatWasUsed()
    {
        VelSearchFilterModel model(environment());
        model.setSearchCategories(catalogue());
        QVERIFY(model.prepareSearch("cake"));
        // With no filters chosen, only the Search_Text report is made.
        QCOMPARE(reports, QStringList{"Search_Text: cake"});

        choose(model, "Producers", "Studio Nine");
        choose(model, "Course", "Dessert");
        QVERIFY(model.prepareSearch("chocolate cake"));
        // The old "cake" item is removed, and the new keyword item goes after the filters chosen
        // since.
        QCOMPARE(filterTitles(), QStringList({"Studio Nine/9", "Dessert/21", "chocolate cake/-1"}));
        // The filter report joins every title with commas, keyword last.
        QCOMPARE(reports.last(), QString("Search_Filter: Studio Nine,Dessert,chocolate cake"));

        // Without a keyword the keyword item goes.
        QVERIFY(model.prepareSearch(QString()));
        // prepareSearch still succeeds with no keyword because filters remain, and the keyword
        // item is removed.
        QCOMPARE(filterTitles(), QStringList({"Studio Nine/9", "Dessert/21"}));
    }

    void addressCarriesKeywordAndFiltersAsOneValueEach_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("query"); // after the host and path
        // Follows "keys" in every address; the token comes from searchAddress's settings.
        const QString fixed = "&appId=4&siteId=46&auth-token=1234567";
        QTest::newRow("plain word") << "chicken" << "" << "keys=chicken" + fixed;
        // The keyword is encoded as one value: a blank becomes %20, not "+", and "&" becomes %26
        // so it cannot split the query.
        QTest::newRow("ampersand and blanks") << "mac & cheese" << "" << "keys=mac%20%26%20cheese" + fixed;
        QTest::newRow("plus signs") << "c++ cake" << "" << "keys=c%2B%2B%20cake" + fixed;
        QTest::newRow("equals, hash, percent") << "a=b #1 50%" << "" << "keys=a%3Db%20%231%2050%25" + fixed;
        QTest::newRow("beyond ASCII") << QString::fromUtf8("crème brûlée") << ""
                                      << "keys=cr%C3%A8me%20br%C3%BBl%C3%A9e" + fixed;
        QTest::newRow("control characters") << QString("a\r\nb\t\x01") << "" << "keys=a%0D%0Ab%09%01" + fixed;
        // A literal "%20" is encoded again as %2520, so decoding gives back exactly what was
        // typed.
        QTest::newRow("already encoded text stays text") << "%20" << "" << "keys=%2520" + fixed;
        // Filters come after the fixed parameters. ":" stays unencoded, blanks become %20, and the
        // final blank is dropped.
        QTest::newRow("filters, final blank trimmed") << "" << "uid:7 tid:12 "
                                                      << "keys=" + fixed + "&filters=uid:7%20tid:12";
        QTest::newRow("keyword and filter") << "soup" << "tid:31 " << "keys=soup" + fixed + "&filters=tid:31";
        // "&" and "=" inside filter text are encoded, so they stay inside the filters value.
        QTest::newRow("filter text from the service cannot add a parameter")
            << "" << "tid:1&x=2 " << "keys=" + fixed + "&filters=tid:1%26x%3D2";
    }

    void addressCarriesKeywordAndFiltersAsOneValueEach()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, filters);
        QFETCH(QString, query);
        const QString address = searchAddress(keyword, filters);
        QCOMPARE(address, "http://127.0.0.1:8080/recipes.php?searchType=search&" + query);
        // In StrictMode, a character not allowed in an encoded URL makes it invalid, so isValid
        // shows the address is well formed.
        const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        const QUrlQuery items(url);
        QCOMPARE(items.queryItemValue("keys", QUrl::FullyDecoded), keyword);
        // Decoding must round-trip: the exact keyword, and the filters without their trailing
        // blank.
        QCOMPARE(items.queryItemValue("filters", QUrl::FullyDecoded), filters.trimmed());
    }

    void longKeywordStaysOneValue()
    {
        // Ten thousand characters of three UTF-8 bytes each, followed by "&x=1", which would add a
        // parameter if it were left unencoded.
        const QString keyword = QString(10000, QChar(0x20AC)) + "&x=1";
        const QUrl url = QUrl::fromEncoded(searchAddress(keyword, {}).toUtf8(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        const QUrlQuery items(url);
        QCOMPARE(items.queryItemValue("keys", QUrl::FullyDecoded), keyword);
        QVERIFY(!items.hasQueryItem("x"));
    }
};

QTEST_GUILESS_MAIN(TstSearchFilterModel)
#include "tst_searchfiltermodel.moc"
