/*
 * Exercises the JSON parsers that turn server responses into channels, subcategory rows, category
 * groups, recipe teasers and recipe details. Helpers build minimal bodies: one teaser's members go
 * inside a one-result page, and detail members go inside node_data. Other helpers read a named
 * string field back, so one data-driven slot can check many fields. The expected strings follow
 * JsonText: "(null)" is the text form of a missing key and "<null>" that of JSON null, so each row
 * shows whether a field keeps, blanks or replaces those markers. Malformed or unexpected bodies
 * are checked to yield absent or empty results rather than partial data.
 */
#include "model/Category.h"
#include "model/CategoryParser.h"
#include "model/ChannelItem.h"
#include "model/ChannelParser.h"
#include "model/RecipeDetail.h"
#include "model/RecipeDetailParser.h"
#include "model/RecipeTeaser.h"
#include "model/RecipeTeaserParser.h"
#include "model/SubcategoryListParser.h"

#include <QtTest>

namespace {
// A teaser page holding one result built from `members` (JSON object members).
QByteArray teaserPage(const QByteArray &members)
{
    // A const char* prefix plus a QByteArray gives a QByteArray. With members "id": 1 the body is
    // {"status": "ok", "count": 1, "results": [{"id": 1}]}.
    return R"({"status": "ok", "count": 1, "results": [{)" + members + "}]}";
}

// Maps a member name to the teaser's string field; an unknown name yields a null QString, so a
// misspelt field column fails unless the expected text is empty.
QString teaserField(const RecipeTeaser &t, const QString &name)
{
    const QHash<QString, QString> fields{
        {"mRecipeID", t.mRecipeID}, {"mNodeID", t.mNodeID},   {"mTitle", t.mTitle},
        {"mVideoURL", t.mVideoURL}, {"mType", t.mType},       {"mAuthor", t.mAuthor},
        {"mURL", t.mURL},           {"mPictureURL", t.mPictureURL},
    };
    return fields.value(name);
}

// Same lookup for RecipeDetail; returning the QString itself keeps null and empty apart, which the
// parse-error test checks with isNull.
QString detailField(const RecipeDetail &d, const QString &name)
{
    const QHash<QString, QString> fields{
        {"mTitle", d.mTitle},
        {"mPreparationTime", d.mPreparationTime},
        {"mPreparationSteps", d.mPreparationSteps},
        {"mServings", d.mServings},
        {"mHealthIndexLabel", d.mHealthIndexLabel},
        {"mCookingTime", d.mCookingTime},
        {"mIngredients", d.mIngredients},
        {"mVideoURL", d.mVideoURL},
        {"mAuthor", d.mAuthor},
        {"mURL", d.mURL},
        {"mPictureURL", d.mPictureURL},
        {"mDifficultyLevel", d.mDifficultyLevel},
        {"mDescriptionText", d.mDescriptionText},
    };
    return fields.value(name);
}

// Placeholder texts the detail parser is expected to substitute when ingredients or directions
// carry no usable value.
const QString kNoIngredients = QStringLiteral("Recipe ingredient information is not available");
const QString kNoDirections = QStringLiteral("Preparation information is not available");
} // namespace

class TstContentParsers : public QObject {
    Q_OBJECT
private slots:
    // ---- ChannelParser
    void channelsInOrder()
    {
        // Non-ASCII names must survive unchanged and entries keep array order, each exposed as a
        // map with ChannelName and ChannelURL keys.
        ChannelParser parser(0);
        const auto channels = parser.parserWithData(R"({"adFrequency": 3, "channels": [)"
            R"( {"name": "Crème brûlée", "url": "/c/1"},)"
            R"( {"name": "Quick", "url": "/c/2"}]})");
        QVERIFY(channels.has_value());
        QCOMPARE(channels->size(), 2);
        const QVariantMap first = channels->at(0).toMap();
        QCOMPARE(first.value("ChannelName").toString(), QStringLiteral("Crème brûlée"));
        QCOMPARE(first.value("ChannelURL").toString(), QStringLiteral("/c/1"));
        QCOMPARE(channels->at(1).toMap().value("ChannelName").toString(), QStringLiteral("Quick"));
    }

    void channelsAbsentOrEmpty_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("present");
        // Only an explicit null channels value yields no list; a missing key, a parse error, an
        // array root or a non-array value all yield an empty list.
        QTest::newRow("null channels: absent") << QByteArray(R"({"channels": null})") << false;
        QTest::newRow("missing channels: empty") << QByteArray(R"({"status": "ok"})") << true;
        QTest::newRow("parse error: empty") << QByteArray(R"({"channels": [)") << true;
        QTest::newRow("array root: empty") << QByteArray("[]") << true;
        QTest::newRow("channels not a list: empty") << QByteArray(R"({"channels": "x"})") << true;
    }
    void channelsAbsentOrEmpty()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, present);
        const auto channels = ChannelParser(0).parserWithData(body);
        QCOMPARE(channels.has_value(), present);
        // An absent result has nothing to inspect, so emptiness is checked only when a list came
        // back.
        if (present)
            QVERIFY(channels->isEmpty());
    }

    void channelWithoutNameOrURLKeepsItsPlace()
    {
        // The non-object entry 5 is dropped, but an object lacking name and url keeps its slot
        // with null texts, so three entries give two channels.
        const auto channels = ChannelParser(0).parserWithData(
            R"({"channels": [{"name": null}, 5, {"name": "B", "url": "u"}]})");
        QCOMPARE(channels->size(), 2);
        const QVariantMap first = channels->at(0).toMap();
        QCOMPARE(first.value("ChannelName").toString(), QString());
        QCOMPARE(first.value("ChannelURL").toString(), QString());
        QCOMPARE(channels->at(1).toMap().value("ChannelName").toString(), QStringLiteral("B"));
    }

    // ---- CategoryParser
    // ---- SubcategoryListParser

    void subcategoryList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names"); // "absent": no list
        QTest::newRow("rows in order")
            << QByteArray(R"({"channels": [{"name": "A", "url": "h/a"}, {"name": "B", "url": "h/b"}]})")
            << QStringList({"A", "B"});
        QTest::newRow("escaped non-ASCII") << QByteArray("{\"channels\": [{\"name\": \"Cr\\u00e8me\", \"url\": \"\"}]}")
                                           << QStringList({"Crème"});
        QTest::newRow("empty list") << QByteArray(R"({"channels": []})") << QStringList();
        // Unlike ChannelParser, SubcategoryListParser reports a missing channels key and a
        // malformed body as no list at all.
        QTest::newRow("no channels key") << QByteArray(R"({"status": "ok"})") << QStringList({"absent"});
        QTest::newRow("malformed") << QByteArray(R"({"channels": [)") << QStringList({"absent"});
    }
    void subcategoryList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, names);
        // "Parent" is the name each parsed row must carry as mParentCategoryName.
        const std::optional<ChannelItemList> items = SubcategoryListParser::parse(body, "Parent");
        // The single-entry list {"absent"} marks rows that expect no result.
        if (names == QStringList({"absent"})) {
            QVERIFY(!items);
            return;
        }
        QVERIFY(items);
        QStringList got;
        for (const ChannelItemPtr &item : *items) {
            got << item->mCategoryName;
            QCOMPARE(item->mParentCategoryName, QString("Parent"));
            // Each row starts with a non-null, empty item list and didLoadItems false, so its
            // contents still need loading.
            QVERIFY(item->mCategoryItems && item->mCategoryItems->isEmpty());
            QVERIFY(!item->didLoadItems);
        }
        QCOMPARE(got, names);
        // Only the first row's URL is checked: h/a for the rows-in-order case, and empty for the
        // escaped case, whose url is "".
        if (!items->isEmpty())
            QCOMPARE(items->first()->mURL, names.first() == "A" ? QString("h/a") : QString());
    }

    void categoriesSkipStatusTypeAndNonObjects()
    {
        // status is skipped by name even though its value is an object; type, count and list are
        // skipped because their values are not objects.
        const QVariantMap groups = CategoryParser(0).parserWithData(R"({)"
            R"( "status": {"not": "a group"}, "type": "filters", "count": 3, "list": ["x"],)"
            R"( "Producers": {"Jane": 12, "Ann": "7"},)"
            R"( "Cuisine": {}})");
        // QVariantMap keeps its keys sorted, so Cuisine precedes Producers whatever their order in
        // the body.
        QCOMPARE(groups.keys(), (QStringList{"Cuisine", "Producers"}));
        QVERIFY(groups.value("Cuisine").value<CategoryList>().isEmpty());
        const CategoryList producers = groups.value("Producers").value<CategoryList>();
        QCOMPARE(producers.size(), 2);
        QHash<QString, QString> terms;
        for (const CategoryPtr &c : producers) {
            QVERIFY(!c->mSelected);
            terms.insert(c->mCategoryName, c->mCategoryTermID);
        }
        // Term IDs come out as text whether the JSON held a number (12) or a string ("7"), and no
        // category starts selected.
        QCOMPARE(terms, (QHash<QString, QString>{{"Jane", "12"}, {"Ann", "7"}}));
    }

    void categoriesParseError()
    {
        // A truncated body gives an empty map rather than partially parsed groups.
        QVERIFY(CategoryParser(0).parserWithData("{\"Producers\": {").isEmpty());
    }

    // ---- RecipeTeaserParser
    void teaserFields_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // A 13-digit id must come back as exact digits, neither rounded nor in exponent form.
        QTest::newRow("id number") << QByteArray(R"("id": 1234567890123)") << "mRecipeID" << "1234567890123";
        QTest::newRow("id text") << QByteArray(R"("id": "42")") << "mRecipeID" << "42";
        // A missing id yields "(null)" and a null node_id yields "<null>": both fields pass the
        // JsonText markers through unchanged.
        QTest::newRow("id missing") << QByteArray(R"("title": "x")") << "mRecipeID" << "(null)";
        QTest::newRow("node_id null") << QByteArray(R"("node_id": null)") << "mNodeID" << "<null>";
        QTest::newRow("node_id number") << QByteArray(R"("node_id": 77)") << "mNodeID" << "77";
        // Only line breaks are trimmed: the leading blanks stay, the trailing newline goes, and
        // each word is capitalised.
        QTest::newRow("title trimmed and capitalised")
            << QByteArray(R"("title": "  chocolate cake\n")") << "mTitle" << "  Chocolate Cake";
        QTest::newRow("title line breaks both ends")
            << QByteArray(R"("title": "\r\nCRÈME brûlée\n")") << "mTitle" << "Crème Brûlée";
        // Unlike node_id, the title, video_url, author, url and main_picture fields turn JSON null
        // into empty text.
        QTest::newRow("title null") << QByteArray(R"("title": null)") << "mTitle" << "";
        QTest::newRow("video null") << QByteArray(R"("video_url": null)") << "mVideoURL" << "";
        // For video_url, the texts "null" and "0" and the number 0 also count as no video.
        QTest::newRow("video text null") << QByteArray(R"("video_url": "null")") << "mVideoURL" << "";
        QTest::newRow("video text 0") << QByteArray(R"("video_url": "0")") << "mVideoURL" << "";
        QTest::newRow("video number 0") << QByteArray(R"("video_url": 0)") << "mVideoURL" << "";
        QTest::newRow("video address")
            << QByteArray(R"("video_url": "/v.mp4")") << "mVideoURL" << "/v.mp4";
        QTest::newRow("type number") << QByteArray(R"("type": 5)") << "mType" << "5";
        QTest::newRow("author capitalised") << QByteArray(R"("author": "jane DOE")") << "mAuthor" << "Jane Doe";
        QTest::newRow("author null") << QByteArray(R"("author": null)") << "mAuthor" << "";
        QTest::newRow("url null") << QByteArray(R"("url": null)") << "mURL" << "";
        // A missing url still yields "(null)", so only null, not absence, is blanked for teasers.
        QTest::newRow("url missing") << QByteArray(R"("id": 1)") << "mURL" << "(null)";
        QTest::newRow("picture null") << QByteArray(R"("main_picture": null)") << "mPictureURL" << "";
        QTest::newRow("picture") << QByteArray(R"("main_picture": "/p.jpg")") << "mPictureURL" << "/p.jpg";
    }
    void teaserFields()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Every row must yield exactly one teaser, matching the single result object the helper
        // builds.
        const RecipeTeaserList list = RecipeTeaserParser(0).parserWithData(teaserPage(members), 0);
        QCOMPARE(list.size(), 1);
        QCOMPARE(teaserField(*list.first(), field), expected);
    }

    void teaserLikeCount_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray(R"("like_count": 7)") << 7;
        QTest::newRow("text") << QByteArray(R"("like_count": "12")") << 12;
        // Missing and null like counts both read as 0, and numeric text parses like a number.
        QTest::newRow("missing") << QByteArray(R"("id": 1)") << 0;
        QTest::newRow("null") << QByteArray(R"("like_count": null)") << 0;
    }
    void teaserLikeCount()
    {
        QFETCH(QByteArray, members);
        QFETCH(int, expected);
        const RecipeTeaserList list = RecipeTeaserParser(0).parserWithData(teaserPage(members), 0);
        QCOMPARE(list.first()->mLikeCount, expected);
    }

    void teasersInResultsOrder()
    {
        // The non-object "junk" entry is dropped, while the objects keep their order in results
        // rather than being sorted by id.
        const RecipeTeaserList list = RecipeTeaserParser(0).parserWithData(
            R"({"status": "ok", "results": [{"id": 3}, "junk", {"id": 1}, {"id": 2}]})", 5);
        QStringList ids;
        for (const RecipeTeaserPtr &t : list)
            ids << t->mRecipeID;
        QCOMPARE(ids, (QStringList{"3", "1", "2"}));
    }

    void teasersEmpty_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A status other than ok empties the list even though results holds a valid teaser.
        QTest::newRow("status fail") << QByteArray(R"({"status": "fail", "results": [{"id": 1}]})");
        QTest::newRow("parse error") << QByteArray(R"({"status": "ok", "results": [{"id": 1})");
        QTest::newRow("array root") << QByteArray(R"([{"id": 1}])");
        // Null or missing results, like an array root or a parse error, give an empty list rather
        // than a failure.
        QTest::newRow("results null") << QByteArray(R"({"status": "ok", "results": null})");
        QTest::newRow("results missing") << QByteArray(R"({"status": "ok"})");
    }
    void teasersEmpty()
    {
        QFETCH(QByteArray, body);
        QVERIFY(RecipeTeaserParser(0).parserWithData(body, 0).isEmpty());
    }

    void teasersTakeTheirRowNames()
    {
        ChannelItem row;
        row.mParentCategoryName = QStringLiteral("Desserts");
        row.mCategoryName = QStringLiteral("Tartes");
        RecipeTeaserParser parser(0);
        // With mRequestClass set to 1 and aChannelItem pointing at a row, the teaser copies that
        // row's parent and category names.
        parser.mRequestClass = 1;
        parser.aChannelItem = &row;
        const RecipeTeaserPtr teaser = parser.parserWithData(teaserPage(R"("id": 1)"), 0).first();
        QCOMPARE(teaser->mParentCategoryName, QStringLiteral("Desserts"));
        QCOMPARE(teaser->mSubCategoryName, QStringLiteral("Tartes"));

        ChannelItem unnamed; // names absent: the teaser's stay absent
        parser.aChannelItem = &unnamed;
        const RecipeTeaserPtr other = parser.parserWithData(teaserPage(R"("id": 1)"), 0).first();
        // isNull rather than isEmpty: the names must stay null instead of becoming empty strings.
        QVERIFY(other->mParentCategoryName.isNull());
        QVERIFY(other->mSubCategoryName.isNull());
    }

    // ---- RecipeDetailParser
    void detailFields_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Empty, null or missing ingredients all give kNoIngredients, while a list is kept as its
        // compact JSON text.
        QTest::newRow("ingredients empty") << QByteArray(R"("field_ingredients_value": "")") << "mIngredients" << kNoIngredients;
        QTest::newRow("ingredients null") << QByteArray(R"("field_ingredients_value": null)") << "mIngredients" << kNoIngredients;
        QTest::newRow("ingredients missing") << QByteArray(R"("title": "x")") << "mIngredients" << kNoIngredients;
        QTest::newRow("ingredients text") << QByteArray(R"("field_ingredients_value": "2 eggs")") << "mIngredients" << "2 eggs";
        QTest::newRow("ingredients list") << QByteArray(R"("field_ingredients_value": ["egg", "milk"])") << "mIngredients" << R"(["egg","milk"])";
        // Directions differ: empty text stays empty, while null, the text "null" and a missing key
        // give kNoDirections.
        QTest::newRow("directions empty stay empty") << QByteArray(R"("field_directions_value": "")") << "mPreparationSteps" << "";
        QTest::newRow("directions null") << QByteArray(R"("field_directions_value": null)") << "mPreparationSteps" << kNoDirections;
        QTest::newRow("directions text null") << QByteArray(R"("field_directions_value": "null")") << "mPreparationSteps" << kNoDirections;
        QTest::newRow("directions missing") << QByteArray(R"("title": "x")") << "mPreparationSteps" << kNoDirections;
        // url keeps both markers, "(null)" when missing and "<null>" when null; only the text
        // "null" becomes empty.
        QTest::newRow("url missing") << QByteArray(R"("title": "x")") << "mURL" << "(null)";
        QTest::newRow("url null") << QByteArray(R"("url": null)") << "mURL" << "<null>";
        QTest::newRow("url text null") << QByteArray(R"("url": "null")") << "mURL" << "";
        QTest::newRow("picture text null") << QByteArray(R"("main_picture_url": "null")") << "mPictureURL" << "";
        QTest::newRow("video number 0") << QByteArray(R"("video_url": 0)") << "mVideoURL" << "";
        QTest::newRow("video null") << QByteArray(R"("video_url": null)") << "mVideoURL" << "";
        // A missing video_url keeps "(null)", while null and the number 0 become empty.
        QTest::newRow("video missing") << QByteArray(R"("title": "x")") << "mVideoURL" << "(null)";
        // A missing author becomes empty text instead of "(null)", and present text is capitalised
        // per word.
        QTest::newRow("author missing") << QByteArray(R"("title": "x")") << "mAuthor" << "";
        QTest::newRow("author capitalised") << QByteArray(R"("author": "chef ANNE")") << "mAuthor" << "Chef Anne";
        QTest::newRow("title non-ASCII") << QByteArray(R"("title": "crème brûlée")") << "mTitle" << "Crème Brûlée";
        QTest::newRow("title null") << QByteArray(R"("title": null)") << "mTitle" << "";
        // Numbers are stored as text: 45 as "45" and 2.5 as "2.5", while missing servings give
        // empty text.
        QTest::newRow("preparation time number") << QByteArray(R"("field_prepration_time_value": 45)") << "mPreparationTime" << "45";
        QTest::newRow("servings fraction") << QByteArray(R"("field_servings_value": 2.5)") << "mServings" << "2.5";
        QTest::newRow("servings missing") << QByteArray(R"("title": "x")") << "mServings" << "";
        QTest::newRow("health index null") << QByteArray(R"("field_health_index_value": null)") << "mHealthIndexLabel" << "";
        QTest::newRow("cook time") << QByteArray(R"("field_cook_time_value": "1 h")") << "mCookingTime" << "1 h";
        QTest::newRow("difficulty") << QByteArray(R"("field_level_of_difficulty_value": "Easy")") << "mDifficultyLevel" << "Easy";
        // The literal text "<null>" in the description is treated like JSON null and blanked.
        QTest::newRow("description marker") << QByteArray(R"("field_recipe_description_value": "<null>")") << "mDescriptionText" << "";
    }
    void detailFields()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const RecipeDetailPtr detail =
            RecipeDetailParser(0).parserWithData(R"({"node_data": {)" + members + "}}");
        QVERIFY(detail);
        QCOMPARE(detailField(*detail, field), expected);
    }

    void detailLikeCount()
    {
        // The like-count text "30" is read as the integer 30.
        QCOMPARE(RecipeDetailParser(0).parserWithData(R"({"node_data": {"like_count": "30"}})")->mLikeCount, 30);
    }

    void detailParseErrorGivesAnEmptyRecord()
    {
        RecipeDetailParser parser(0);
        // A truncated body still returns a record: the parser's own mRecipeDetail, with its string
        // fields null rather than placeholders and a like count of 0.
        const RecipeDetailPtr detail = parser.parserWithData(R"({"node_data": {"title": )");
        QVERIFY(detail);
        QCOMPARE(detail, parser.mRecipeDetail);
        for (const char *field : {"mTitle", "mIngredients", "mPreparationSteps", "mURL", "mVideoURL"})
            QVERIFY2(detailField(*detail, field).isNull(), field);
        QCOMPARE(detail->mLikeCount, 0);
    }
};

QTEST_GUILESS_MAIN(TstContentParsers)
#include "tst_contentparsers.moc"
