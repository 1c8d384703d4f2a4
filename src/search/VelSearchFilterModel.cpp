/*
 * Keeps the search screen's filter state. This covers the received categories and their values,
 * the open category as a row in the sorted names, and one chosen value per category. It also keeps
 * the filter items shown as chips and the token string sent with a search. setSubCategoriesValue
 * must run after the categories or the selected row change, because the selected name and its
 * values are read from the arrays it rebuilds. prepareSearch turns the keyword and the token
 * string into the environment's search address.
 */
#include "search/VelSearchFilterModel.h"

#include "model/Category.h"
#include "model/VelFilterItem.h"
#include "platform/foundation/Log.h"

#include <QCollator>
#include <algorithm>

namespace {
QCollator caseInsensitiveCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
} // namespace

VelSearchFilterModel::VelSearchFilterModel(Environment environment) : m_environment(std::move(environment))
{
    // A new model starts with an empty filter list.
    filters().clear();
}

QString VelSearchFilterModel::capitalized(const QString &text)
{
    QString out = text;
    bool wordStart = true;
    // Upper-cases each character that follows whitespace and lower-cases the rest: "GLUTEN free"
    // becomes "Gluten Free".
    for (QChar &c : out) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return out;
}

bool VelSearchFilterModel::isProducerCategory(const QString &categoryName)
{
    // The test compares after capitalizing, so "PRODUCERS" and "producers" also count as
    // producers.
    return capitalized(categoryName) == QLatin1String("Producers");
}

QString VelSearchFilterModel::filterKey(const QString &categoryName)
{
    return isProducerCategory(categoryName) ? QStringLiteral("uid") : QStringLiteral("tid");
}

QString VelSearchFilterModel::filterToken(const QString &categoryName, const QString &termID)
{
    // For category "Producers" and term "12" this gives "uid:12 ", and for any other category
    // "tid:12 ". The trailing space keeps tokens apart in m_addedSearchFiltersList.
    return filterKey(categoryName) + QLatin1Char(':') + termID + QLatin1Char(' ');
}

// ---- categories ----------------------------------------------------------------------------

void VelSearchFilterModel::setSearchCategories(const QVariantMap &received)
{
    m_searchCategories.clear();
    for (auto entry = received.cbegin(); entry != received.cend(); ++entry) {
        CategoryList values;
        for (const CategoryPtr &value : entry.value().value<CategoryList>()) {
            bool isNumber = false;
            // A null value leaves isNumber false and is dropped like an id that does not parse. An
            // id such as "007" passes and is rewritten as "7".
            const int id = value ? value->mCategoryTermID.toInt(&isNumber) : 0;
            // A negative id would pass for the keyword's filter item (-1) and the strip's
            // clear-all chip; the service's ids are positive.
            if (!isNumber || id < 0) {
                qCInfo(lcSearch) << "setSearchCategories: value without a usable term id left out"
                                 << entry.key();
                continue;
            }
            // The chip gives the id back as a number, so the token must spell it the same way.
            value->mCategoryTermID = QString::number(id);
            values.append(value);
        }
        m_searchCategories.insert(entry.key(), values);
    }
}

void VelSearchFilterModel::setSubCategoriesValue()
{
    const QCollator collator = caseInsensitiveCollator();
    // Names are sorted case-insensitively, and equal names keep their map order. The selected row
    // indexes into this array.
    m_sortedArray = m_searchCategories.keys();
    std::stable_sort(m_sortedArray.begin(), m_sortedArray.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_selectedSubCategoryNames.clear();
    const QString category = selectedCategoryName();
    if (category.isEmpty())
        return;
    m_selectedSubCategoryNames = m_searchCategories.value(category);
    std::stable_sort(m_selectedSubCategoryNames.begin(), m_selectedSubCategoryNames.end(),
                     [&](const CategoryPtr &a, const CategoryPtr &b) {
                         // Both pointers can be dereferenced because setSearchCategories keeps no
                         // null values.
                         return collator.compare(a->mCategoryName, b->mCategoryName) < 0;
                     });
}

QString VelSearchFilterModel::selectedCategoryName() const
{
    // Any row outside the sorted names, including -1, means no category is open.
    if (m_selectedCategoryNameRow < 0 || m_selectedCategoryNameRow >= m_sortedArray.size())
        return {};
    return m_sortedArray.at(m_selectedCategoryNameRow);
}

bool VelSearchFilterModel::isChosenValue(const Category &value) const
{
    const QString category = selectedCategoryName();
    const auto chosen = m_selectedFiltersCategory.constFind(category);
    if (category.isEmpty() || chosen == m_selectedFiltersCategory.cend())
        return false;
    const QString token = filterToken(category, value.mCategoryTermID);
    return chosen->value(QStringLiteral("uid")).toString() == token
           || chosen->value(QStringLiteral("tid")).toString() == token;
}

// ---- choosing and removing -----------------------------------------------------------------

VelSearchFilterModel::Choice VelSearchFilterModel::chooseValueAtRow(int row, QString *token)
{
    const QString category = selectedCategoryName();
    // A category takes one value at a time; once one is chosen, further rows give CategoryTaken
    // until that filter is removed.
    if (category.isEmpty() || row < 0 || row >= m_selectedSubCategoryNames.size())
        return Choice::NoSuchValue;
    if (m_selectedFiltersCategory.contains(category))
        return Choice::CategoryTaken;
    const QString chosen = filterToken(category, m_selectedSubCategoryNames.at(row)->mCategoryTermID);
    m_selectedFiltersCategory.insert(category, QVariantMap{{filterKey(category), chosen}});
    if (token)
        *token = chosen;
    return Choice::Chosen;
}

void VelSearchFilterModel::appendFilter(const QString &token, const QString &title, int termID)
{
    auto item = std::make_shared<VelFilterItem>();
    item->filterTitle = title;
    item->filterID = termID;
    item->isFilterUID = token.contains(QLatin1String("uid"));
    filters().append(item);
    // Tokens are concatenated, giving for example "tid:4 uid:9 ".
    m_addedSearchFiltersList += token;
}

// A chip knows only its id. The filter item with the chip's title tells a producer from a term
// of the same id; without one, the producer token is tried before the term token.
QString VelSearchFilterModel::resolveRemovedToken(const QString &token, const QString &title) const
{
    // The first item that is not the keyword and has the same title decides the prefix, keeping
    // the token from its colon on. With a producer item of that title, "tid:9 " becomes "uid:9 ".
    // Otherwise the token is kept if the list holds it, and failing that, uid is turned into tid.
    const int colon = int(token.indexOf(QLatin1Char(':')));
    for (const VelFilterItemPtr &item : std::as_const(filters())) {
        if (item->filterID != kKeywordFilterID && item->filterTitle == title && colon > 0)
            return (item->isFilterUID ? QStringLiteral("uid") : QStringLiteral("tid")) + token.mid(colon);
    }
    if (m_addedSearchFiltersList.contains(token, Qt::CaseInsensitive))
        return token;
    QString termToken = token;
    return termToken.replace(QLatin1String("uid"), QLatin1String("tid"));
}

bool VelSearchFilterModel::removeFilter(const QString &token, const QString &title, int termID)
{
    const QString resolved = resolveRemovedToken(token, title);
    // Removes every occurrence of the token from the string.
    m_addedSearchFiltersList.remove(resolved);
    // Dropping the matching entry frees its category for a new choice.
    for (auto entry = m_selectedFiltersCategory.begin(); entry != m_selectedFiltersCategory.end();) {
        if (entry->value(QStringLiteral("uid")).toString() == resolved
            || entry->value(QStringLiteral("tid")).toString() == resolved)
            entry = m_selectedFiltersCategory.erase(entry);
        else
            ++entry;
    }
    VelFilterItemList &list = filters();
    // An item matching both id and title goes first; failing that, the first item with the id is
    // removed.
    const auto byTitle = std::find_if(list.begin(), list.end(), [&](const VelFilterItemPtr &item) {
        return item->filterID == termID && item->filterTitle == title;
    });
    if (byTitle != list.end())
        list.erase(byTitle);
    else
        deleteFilterForFilterID(termID);
    return m_addedSearchFiltersList.isEmpty();
}

void VelSearchFilterModel::clearAdvancedFilters()
{
    m_addedSearchFiltersList.clear();
    m_selectedFiltersCategory.clear();
    // Only the keyword item survives.
    filters().removeIf([](const VelFilterItemPtr &item) { return item->filterID != kKeywordFilterID; });
}

void VelSearchFilterModel::deleteFilterForFilterID(int filterID)
{
    VelFilterItemList &list = filters();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [filterID](const VelFilterItemPtr &item) { return item->filterID == filterID; });
    if (found != list.end())
        list.erase(found);
}

QString VelSearchFilterModel::joinedFilterTitles() const
{
    const VelFilterItemList &list = filters();
    QString joined;
    for (int i = 0; i < list.size(); ++i) {
        const QString &title = list.at(i)->filterTitle;
        if (title.isEmpty())
            continue;
        if (i != 0)
            joined += QLatin1Char(',');
        // Titles join in list order with commas, such as "Vegan,Pasta".
        joined += title;
    }
    return joined;
}

// ---- searching -----------------------------------------------------------------------------

std::optional<VelSearchFilterModel::Search> VelSearchFilterModel::prepareSearch(const QString &keyword)
{
    // Neither a keyword nor any filter token means there is nothing to search.
    if (keyword.isEmpty() && m_addedSearchFiltersList.isEmpty())
        return std::nullopt;
    // One keyword item at a time: a new search replaces the previous keyword in the header.
    removeKeywordFilter();
    if (!keyword.isEmpty()) {
        auto item = std::make_shared<VelFilterItem>();
        item->filterTitle = keyword;
        item->filterID = kKeywordFilterID;
        item->isFilterUID = false;
        filters().append(item);
    }
    // With filter tokens the joined titles are reported, and they include the keyword item just
    // added; without tokens the keyword is reported instead.
    if (!m_addedSearchFiltersList.isEmpty()) {
        const QString titles = joinedFilterTitles();
        if (!titles.isEmpty())
            m_environment.reportSearchFilter(titles);
    } else {
        m_environment.reportSearchText(keyword);
    }
    return Search{m_environment.searchAddress(keyword, m_addedSearchFiltersList), !keyword.isEmpty()};
}
