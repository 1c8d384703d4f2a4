/*
 * Checks the panel's text helpers on their own, with no views involved. Those helpers build the
 * summary rows from times and recipe fields, split ingredient lines into a quantity column and an
 * ingredient column, pick the widest quantity entry, turn steps into paragraphs, and build the
 * tweet text and intent URL. Each data function pairs inputs with the exact expected output. The
 * comparisons rely on equality of SummaryRow and IngredientRow.
 */
#include "model/RecipeDetail.h"
#include "recipe/VelRecipeInfoText.h"
#include "support/TestMain.h"

#include <QUrlQuery>

using namespace VelRecipeInfoText;

using Rows = QList<SummaryRow>;
using Ingredients = QList<IngredientRow>;

class TestRecipeInfoText : public QObject {
    Q_OBJECT
private slots:
    void summary_data();
    void summary();
    void ingredients_data();
    void ingredients();
    void ingredientsAtScale();
    void directions_data();
    void directions();
    void tweetIntent_data();
    void tweetIntent();
};

void TestRecipeInfoText::summary_data()
{
    QTest::addColumn<QString>("prep");
    QTest::addColumn<QString>("cook");
    // Three fields packed as one column and split at '|' in the test body.
    QTest::addColumn<QString>("others"); // difficulty|health|servings
    QTest::addColumn<Rows>("rows");
    // "Ready In" appears only when both times read as numbers with a positive sum: 15 + 30 gives
    // 45 mins. Letters, a missing cooking time, a zero sum and a negative sum leave it out.
    QTest::newRow("both times") << "15" << "30" << "||"
        << Rows{{"Preparation Time", "15 mins"}, {"Cooking Time", "30 mins"}, {"Ready In", "45 mins"}};
    QTest::newRow("letters, no cooking time") << "quick" << "" << "||"
        << Rows{{"Preparation Time", "quick mins"}};
    QTest::newRow("zero sum") << "0" << "-0" << "||"
        << Rows{{"Preparation Time", "0 mins"}, {"Cooking Time", "-0 mins"}};
    QTest::newRow("negative sum") << "5" << "-10" << "||"
        << Rows{{"Preparation Time", "5 mins"}, {"Cooking Time", "-10 mins"}};
    // The sum is not limited to int: two int maxima give 4294967294.
    QTest::newRow("sum beyond int") << "2147483647" << "2147483647" << "||"
        << Rows{{"Preparation Time", "2147483647 mins"}, {"Cooking Time", "2147483647 mins"},
                {"Ready In", "4294967294 mins"}};
    // Values are kept verbatim, so "10 " shows as "10  mins", yet it still reads as 10 and gives
    // 15 in total.
    QTest::newRow("all fields in order") << "10 " << "5" << "Easy|Good|4 people"
        << Rows{{"Preparation Time", "10  mins"}, {"Cooking Time", "5 mins"}, {"Ready In", "15 mins"},
                {"Difficulty Level", "Easy"}, {"Health Index", "Good"}, {"Servings", "4 people"}};
    // Empty fields produce no row.
    QTest::newRow("only servings") << "" << "" << "||2" << Rows{{"Servings", "2"}};
    QTest::newRow("nothing") << "" << "" << "||" << Rows{};
}

void TestRecipeInfoText::summary()
{
    QFETCH(QString, prep);
    QFETCH(QString, cook);
    QFETCH(QString, others);
    QFETCH(Rows, rows);
    RecipeDetail detail;
    detail.mPreparationTime = prep;
    detail.mCookingTime = cook;
    // "||" splits into three empty strings, so at(2) is always valid.
    const QStringList parts = others.split(u'|');
    detail.mDifficultyLevel = parts.at(0);
    detail.mHealthIndexLabel = parts.at(1);
    detail.mServings = parts.at(2);
    QCOMPARE(summaryRows(detail), rows);
}

void TestRecipeInfoText::ingredients_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ingredients>("rows");
    QTest::addColumn<QString>("measure");
    // A line is split at its first '-'. The quantity is trimmed, and the ingredient keeps the
    // dash.
    QTest::newRow("quantity, blank, dash") << "2 cups - flour\n1 tsp - salt"
        << Ingredients{{"2 cups", "- flour"}, {"1 tsp", "- salt"}} << "2 cups";
    // Empty lines are dropped. The measure entry is the longest quantity, so "3 tbsp" (6
    // characters) beats "1 egg" (5).
    QTest::newRow("empty line dropped") << "1 egg - beaten\n\n3 tbsp - milk\n"
        << Ingredients{{"1 egg", "- beaten"}, {"3 tbsp", "- milk"}} << "3 tbsp";
    // A line without a dash is all quantity, and its ingredient is a single blank.
    QTest::newRow("no dash") << "salt to taste" << Ingredients{{"salt to taste", " "}} << "salt to taste";
    // The empty left part keeps its row: the next quantity stays beside its own ingredient.
    QTest::newRow("leading dash keeps rows aligned") << "2 cups - flour\n- a pinch of salt\n1 egg - beaten"
        << Ingredients{{"2 cups", "- flour"}, {"", "- a pinch of salt"}, {"1 egg", "- beaten"}} << "2 cups";
    // A dash at the start of a line leaves the quantity empty. With only such lines, the measure
    // entry is empty.
    QTest::newRow("only dashes") << "---\n-" << Ingredients{{"", "---"}, {"", "-"}} << "";
    QTest::newRow("no blank before the dash keeps every character") << "1-2 eggs"
        << Ingredients{{"1", "-2 eggs"}} << "1";
    // Among quantities of equal length, the first one wins.
    QTest::newRow("first of equal lengths measures") << "ab - x\ncd - y\nb - z"
        << Ingredients{{"ab", "- x"}, {"cd", "- y"}, {"b", "- z"}} << "ab";
    QTest::newRow("markup stays text") << "<b>1</b> - &amp; <i>salt</i>"
        << Ingredients{{"<b>1</b>", "- &amp; <i>salt</i>"}} << "<b>1</b>";
    // Only the ASCII hyphen splits a line. The en dash stays inside the quantity.
    QTest::newRow("non-ASCII") << "½ Tasse – Zucker - fein"
        << Ingredients{{"½ Tasse – Zucker", "- fein"}} << "½ Tasse – Zucker";
    QTest::newRow("empty") << "" << Ingredients{} << "";
}

void TestRecipeInfoText::ingredients()
{
    QFETCH(QString, text);
    QFETCH(Ingredients, rows);
    QFETCH(QString, measure);
    const IngredientColumns columns = ingredientColumns(text);
    QCOMPARE(columns.rows, rows);
    QCOMPARE(columns.measureEntry, measure);
}

void TestRecipeInfoText::ingredientsAtScale()
{
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("%1 g - item %1").arg(i);
    const IngredientColumns columns = ingredientColumns(lines.join(u'\n'));
    QCOMPARE(columns.rows.size(), 500);
    QCOMPARE(columns.rows.last(), (IngredientRow{"499 g", "- item 499"}));
    // Quantities run "0 g" to "499 g", so "100 g" is the first of the longest ones.
    QCOMPARE(columns.measureEntry, QStringLiteral("100 g"));
}

void TestRecipeInfoText::directions_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");
    // Each line break is doubled.
    QTest::newRow("two lines, two paragraphs") << "Mix.\nBake." << "Mix.\n\nBake.";
    // Line breaks at both ends, including "\r\n", are trimmed.
    QTest::newRow("breaks at the ends trimmed") << "\n\r\nMix.\nBake.\n\n" << "Mix.\n\nBake.";
    // Blanks at both ends are kept.
    QTest::newRow("blanks at the ends kept") << " Mix. " << " Mix. ";
    // An empty line between two steps becomes four breaks.
    QTest::newRow("blank line doubles") << "a\n\nb" << "a\n\n\n\nb";
    QTest::newRow("only breaks") << "\n\n" << "";
    QTest::newRow("empty") << "" << "";
}

void TestRecipeInfoText::directions()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QCOMPARE(directionsText(steps), text);
}

void TestRecipeInfoText::tweetIntent_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected"); // empty: no intent address
    // Every reserved character in the text is percent-encoded, including '&', '+', '!' and the
    // newline. The link is fully encoded as the url parameter.
    QTest::newRow("ampersand, plus, non-ASCII")
        << "https://social.example/intent/tweet" << "Mac & Cheese + Crème brûlée" << "https://recipes.example/r/1?a=1&b=2"
        << "https://social.example/intent/tweet?text=I%20Like%20Mac%20%26%20Cheese%20%2B%20Cr%C3%A8me%20br%C3%BBl%C3%A9e%21%20by%20Ann%20%0A"
           "&url=https%3A%2F%2Frecipes.example%2Fr%2F1%3Fa%3D1%26b%3D2";
    // The base's own query comes first. An empty link adds no url parameter.
    QTest::newRow("base keeps its own query") << "http://127.0.0.1:1/intent?lang=de" << "a=b#c" << ""
        << "http://127.0.0.1:1/intent?lang=de&text=I%20Like%20a%3Db%23c%21%20by%20Ann%20%0A";
    // A link that does not start with "http" is left out of the intent URL.
    QTest::newRow("link that is no web address is left out") << "https://s.example/t" << "x" << "javascript:alert(1)"
        << "https://s.example/t?text=I%20Like%20x%21%20by%20Ann%20%0A";
    // The result is an empty URL when the base is empty, is not http, or has no host.
    QTest::newRow("no base") << "" << "x" << "" << "";
    QTest::newRow("base not http") << "file:///etc/passwd" << "x" << "" << "";
    QTest::newRow("base without host") << "https:///t" << "x" << "" << "";
}

void TestRecipeInfoText::tweetIntent()
{
    QFETCH(QString, base);
    QFETCH(QString, title);
    QFETCH(QString, link);
    QFETCH(QString, expected);
    // The tweet text is built with a fixed author, so every expected string ends "by Ann \n".
    const QString text = tweetText(title, QStringLiteral("Ann"));
    const QUrl url = tweetIntentUrl(base, text, link);
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    if (expected.isEmpty())
        return;
    // What the network's form decoder reads back.
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), text);
    if (link.startsWith(u"http"))
        QCOMPARE(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), link);
}

BRANTELL_TEST_MAIN(TestRecipeInfoText)
#include "tst_recipeinfotext.moc"
