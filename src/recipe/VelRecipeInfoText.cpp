/*
 * Builds the recipe-information texts as plain string functions over a RecipeDetail or raw
 * strings, so both information views and the tweet flow lay out the same words. No state is kept
 * between calls. The summary rows are assembled from the helpers below. The tweet intent URL is
 * the base address with percent-encoded pairs appended to any query it already carries.
 */
#include "recipe/VelRecipeInfoText.h"

#include "model/JsonText.h"
#include "model/RecipeDetail.h"


namespace VelRecipeInfoText {

namespace {

const QString kMins = QStringLiteral(" mins");

// Needs a non-empty host and an http or https scheme, so a relative path or a mailto address gives
// false.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"http" || url.scheme() == u"https");
}

QString withMins(const QString &minutes)
{
    // An empty time stays empty, so appendRow drops its row instead of showing " mins" on its own.
    return minutes.isEmpty() ? QString() : minutes + kMins;
}

void appendRow(QList<SummaryRow> &rows, const char *title, const QString &value)
{
    if (!value.isEmpty())
        rows.append({QString::fromLatin1(title), value});
}

} // namespace

int leadingInteger(const QString &text)
{
    return JsonText::intValue(text);
}

QList<SummaryRow> summaryRows(const RecipeDetail &detail)
{
    QList<SummaryRow> rows;
    appendRow(rows, "Preparation Time", withMins(detail.mPreparationTime));
    appendRow(rows, "Cooking Time", withMins(detail.mCookingTime));
    // Both values are widened to qint64 before adding, so two values near the int maximum cannot
    // overflow. For example, "15" and "20 approx" give 35 and the row "35 mins".
    const qint64 readyIn =
        qint64(leadingInteger(detail.mPreparationTime)) + leadingInteger(detail.mCookingTime);
    if (readyIn > 0)
        appendRow(rows, "Ready In", QString::number(readyIn) + kMins);
    appendRow(rows, "Difficulty Level", detail.mDifficultyLevel);
    appendRow(rows, "Health Index", detail.mHealthIndexLabel);
    appendRow(rows, "Servings", detail.mServings);
    return rows;
}

IngredientColumns ingredientColumns(const QString &ingredients)
{
    IngredientColumns columns;
    // For example, "2 cups - flour" gives left "2 cups" and right "- flour", while "salt" gives
    // ("salt", " ").
    for (const QString &line : ingredients.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype dash = line.indexOf(u'-');
        IngredientRow row;
        if (dash < 0) {
            row = {line, QStringLiteral(" ")};
        } else {
            row.left = line.left(dash);
            // Only one trailing blank is chopped, so "2 cups  - flour" keeps one space on the
            // left.
            if (!row.left.isEmpty() && row.left.back().isSpace())
                row.left.chop(1);
            row.right = line.mid(dash);
        }
        // The comparison is strictly greater, so the first of several equally long entries stays
        // as the measure.
        if (row.left.size() > columns.measureEntry.size())
            columns.measureEntry = row.left;
        columns.rows.append(row);
    }
    return columns;
}

QString directionsText(const QString &preparationSteps)
{
    QString text = preparationSteps;
    // For example, "Mix\nBake" becomes "Mix\n\nBake" before the line breaks at both ends are
    // trimmed.
    text.replace(u'\n', QStringLiteral("\n\n"));
    return JsonText::trimmingLineBreaks(text);
}

QString tweetText(const QString &title, const QString &author)
{
    return QStringLiteral("I Like %1! by %2 \n").arg(title, author);
}

QUrl tweetIntentUrl(const QString &intentBase, const QString &text, const QString &url)
{
    QUrl intent(intentBase, QUrl::StrictMode);
    if (!isWebAddress(intent))
        return {};
    // Encoded by hand: a form decoder reads a bare "+" as a blank, and "&" or "=" in a title
    // must not start another parameter.
    QString query = intent.query(QUrl::FullyEncoded);
    const auto add = [&query](const char *key, const QString &value) {
        // Any query already present in intentBase is kept, and each new pair is joined to it with
        // "&".
        if (!query.isEmpty())
            query += u'&';
        query += QLatin1String(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    add("text", text);
    // A link that is not an http(s) address is left out, while the text is still added.
    const QUrl link(url, QUrl::StrictMode);
    if (isWebAddress(link))
        add("url", link.toString(QUrl::FullyEncoded));
    intent.setQuery(query, QUrl::StrictMode);
    return intent;
}

} // namespace VelRecipeInfoText
