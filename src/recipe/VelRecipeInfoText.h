#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class RecipeDetail;

// The texts both information views (tablet panel, phone screen) build from a recipe detail, and
// the texts of a tweet. Plain functions, so that both forms lay out the same words.
namespace VelRecipeInfoText {

struct SummaryRow {
    QString title;
    QString value;
    bool operator==(const SummaryRow &) const = default;
};

// "Preparation Time", "Cooking Time", "Ready In", "Difficulty Level", "Health Index",
// "Servings", in that order, each only when its value is not empty. The two times carry
// " mins"; "Ready In" is their sum as leading integers, shown only when it is above zero.
QList<SummaryRow> summaryRows(const RecipeDetail &detail);

// The leading decimal integer of a text (blanks and a sign allowed before it), 0 without one;
// clamped to the int range.
int leadingInteger(const QString &text);

// One row of the ingredients list. An empty part gets no label, but the row keeps its place so
// that a quantity never lands beside another line's ingredient.
struct IngredientRow {
    QString left;
    QString right;
    bool operator==(const IngredientRow &) const = default;
};

struct IngredientColumns {
    QList<IngredientRow> rows;
    // The longest left entry (the first of equals) sets the left column's width.
    QString measureEntry;
};

// Splits mIngredients into rows: empty lines are dropped; a line without a dash becomes
// (line, " "); otherwise the left part is the text before the first dash, less the blank that
// separates it from the dash, and the right part runs from the dash to the end.
IngredientColumns ingredientColumns(const QString &ingredients);

// mPreparationSteps with every line break doubled (paragraphs), trimmed of line breaks at both
// ends.
QString directionsText(const QString &preparationSteps);

// "I Like <title>! by <author> \n"
QString tweetText(const QString &title, const QString &author);

// The network's web intent at intentBase with the text and, when it is a web address, the url
// as percent-encoded query values. Empty when intentBase is not an http(s) address.
QUrl tweetIntentUrl(const QString &intentBase, const QString &text, const QString &url);

} // namespace VelRecipeInfoText
