// The search filter rules: a categories answer (up to the first NUL byte) through the parser,
// then every following byte pair is a step a viewer can take: open a category, choose a value,
// take a chip away, clear all. The chip strip is played by a list of (title, id) as the screen's
// strip keeps it: one chip per title, taken away with the token "uid:<id> ".
#include "FuzzCheck.h"
#include "model/Category.h"
#include "model/CategoryParser.h"
#include "model/VelFilterItem.h"
#include "search/VelSearchFilterModel.h"

#include <QRegularExpression>

using FuzzSupport::check;

namespace {
struct Chip {
    QString title;
    int termID;
};

VelFilterItemList shared;

VelSearchFilterModel::Environment environment()
{
    return {
        []() -> VelFilterItemList & { return shared; },
        [](const QString &keyword, const QString &filters) { return keyword + QLatin1Char('|') + filters; },
        [](const QString &) {},
        [](const QString &) {},
    };
}

// Every category holds one filter at most, and the filter string is the tokens of the chosen
// filters: one token per category entry, each "uid:<n> " or "tid:<n> ".
void checkState(const VelSearchFilterModel &model, const QList<Chip> &chips)
{
    static const QRegularExpression tokens(QStringLiteral("^((uid|tid):-?\\d+ )*$"));
    const QString filters = model.addedSearchFiltersList();
    check(tokens.match(filters).hasMatch(), "the filter string is a run of tokens");
    const QMap<QString, QVariantMap> chosen = model.selectedFiltersCategory();
    for (const QVariantMap &entry : chosen)
        check(entry.size() == 1, "one filter per category");
    check(filters.count(QLatin1Char(' ')) <= chosen.size(), "no more tokens than chosen categories");
    check(filters.count(QLatin1Char(' ')) <= chips.size(), "no token without its chip");
    check(!chips.isEmpty() || filters.isEmpty(), "no chip left, no filter left");
}

void choose(VelSearchFilterModel &model, QList<Chip> &chips, int row)
{
    QString token;
    const int before = int(model.selectedFiltersCategory().size());
    const QString filters = model.addedSearchFiltersList();
    switch (model.chooseValueAtRow(row, &token)) {
    case VelSearchFilterModel::Choice::NoSuchValue:
    case VelSearchFilterModel::Choice::CategoryTaken:
        check(model.addedSearchFiltersList() == filters && model.selectedFiltersCategory().size() == before,
              "a refused choice changes nothing");
        return;
    case VelSearchFilterModel::Choice::Chosen:
        break;
    }
    const Category &value = *model.selectedSubCategoryNames().at(row);
    const QString title = VelSearchFilterModel::capitalized(value.mCategoryName);
    if (std::any_of(chips.cbegin(), chips.cend(), [&](const Chip &c) { return c.title == title; }))
        return; // the strip has this chip already
    chips.append({title, value.mCategoryTermID.toInt()});
    model.appendFilter(token, title, chips.last().termID);
}

void removeChip(VelSearchFilterModel &model, QList<Chip> &chips, int index)
{
    if (chips.isEmpty())
        return;
    const Chip chip = chips.takeAt(index % chips.size());
    const bool nothingLeft = model.removeFilter(QStringLiteral("uid:%1 ").arg(chip.termID), chip.title, chip.termID);
    if (nothingLeft) // the screen then clears the strip
        chips.clear();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    if (nul < 0)
        return 0;
    VelSearchFilterModel model(environment());
    model.setSearchCategories(CategoryParser(5).parserWithData(input.left(nul)));
    model.setSubCategoriesValue();
    QList<Chip> chips;
    for (qsizetype i = nul + 1; i + 1 < input.size(); i += 2) {
        const int argument = quint8(input.at(i + 1));
        switch (quint8(input.at(i)) % 4) {
        case 0:
            model.setSelectedCategoryNameRow(argument % (model.sortedArray().size() + 1) - 1);
            model.setSubCategoriesValue();
            break;
        case 1: choose(model, chips, argument % (model.selectedSubCategoryNames().size() + 1)); break;
        case 2: removeChip(model, chips, argument); break;
        case 3:
            model.clearAdvancedFilters();
            chips.clear();
            check(model.addedSearchFiltersList().isEmpty() && model.selectedFiltersCategory().isEmpty(),
                  "clearing leaves nothing chosen");
            check(shared.isEmpty(), "without a keyword, clearing empties the results header");
            break;
        }
        checkState(model, chips);
    }
    // Taking every chip away, one by one, leaves no filter.
    while (!chips.isEmpty())
        removeChip(model, chips, 0);
    check(model.addedSearchFiltersList().isEmpty(), "the filter string is empty once every chip is gone");
    return 0;
}
