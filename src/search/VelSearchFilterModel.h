#pragma once

#include "model/ModelTypes.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The search state one search screen holds: the filter categories offered by the service, the
// category whose values are shown, the chosen filter of each category and the filter string
// built from them; plus the shared filters list (the results header) it keeps in step. Both
// search screens run these rules; they differ only in how they show them.
class VelSearchFilterModel {
public:
    // What the model reaches outside itself, given by its owner.
    struct Environment {
        // The shared filters list (the results header of the browse screen).
        std::function<VelFilterItemList &()> filters;
        // The search address on the record-API host (see VelEndpoints::searchAddress).
        std::function<QString(const QString &keyword, const QString &filters)> searchAddress;
        // The usage reports of a search by keyword, and of one with filters (titles joined).
        std::function<void(const QString &keyword)> reportSearchText;
        std::function<void(const QString &filterTitles)> reportSearchFilter;
    };

    // What choosing a value did.
    enum class Choice { Chosen, CategoryTaken, NoSuchValue };

    // A search ready to send: the address and whether a keyword was part of it.
    struct Search {
        QString address;
        bool withKeyword = false;
    };

    // Starts with no categories and no filters, and empties the shared filters list.
    explicit VelSearchFilterModel(Environment environment);

    // Category names are shown capitalised: each word's first letter upper case, the rest lower.
    static QString capitalized(const QString &text);
    // "Producers" in any mix of case yields producer filters; every other category term filters.
    static bool isProducerCategory(const QString &categoryName);
    static QString filterKey(const QString &categoryName); // "uid" or "tid"
    static QString filterToken(const QString &categoryName, const QString &termID); // "uid:7 "

    // The service's answer: category name -> CategoryList. Values whose term id is not a whole
    // number are left out, since a filter could never be taken off again by its id; so are
    // negative ids, which the keyword item and the clear-all chip use.
    void setSearchCategories(const QVariantMap &received);
    const QMap<QString, CategoryList> &searchCategories() const { return m_searchCategories; }
    // Rebuilds sortedArray and the values of the selected category.
    void setSubCategoriesValue();
    QStringList sortedArray() const { return m_sortedArray; }
    int selectedCategoryNameRow() const { return m_selectedCategoryNameRow; }
    void setSelectedCategoryNameRow(int row) { m_selectedCategoryNameRow = row; }
    QString selectedCategoryName() const; // empty when no category is selected
    CategoryList selectedSubCategoryNames() const { return m_selectedSubCategoryNames; }
    void clearSelectedSubCategoryNames() { m_selectedSubCategoryNames.clear(); }

    QMap<QString, QVariantMap> selectedFiltersCategory() const { return m_selectedFiltersCategory; }
    QString addedSearchFiltersList() const { return m_addedSearchFiltersList; }
    // Whether the value is the chosen filter of the selected category.
    bool isChosenValue(const Category &value) const;

    // The one-filter-per-category rule for a row of the selected category's values. On Chosen
    // the category's entry is made and *token receives the filter token.
    Choice chooseValueAtRow(int row, QString *token);
    // After the chip strip took a new chip: the filter item and the token are added.
    void appendFilter(const QString &token, const QString &title, int termID);
    // A chip was taken away (token "uid:<id> " as the strip builds it). Returns whether the
    // filter string is empty afterwards.
    bool removeFilter(const QString &token, const QString &title, int termID);
    // Every chosen filter goes, from the filter string, the categories and the results header;
    // the keyword stays.
    void clearAdvancedFilters();

    // The shared filters list.
    void deleteFilterForFilterID(int filterID);
    void removeKeywordFilter() { deleteFilterForFilterID(kKeywordFilterID); }
    QString joinedFilterTitles() const;

    // The search action's rules: nothing without keyword and filters; otherwise the keyword
    // item replaces the previous one, the address is built and the usage event reported.
    std::optional<Search> prepareSearch(const QString &keyword);

    static constexpr int kKeywordFilterID = -1;

private:
    VelFilterItemList &filters() const { return m_environment.filters(); }
    QString resolveRemovedToken(const QString &token, const QString &title) const;

    Environment m_environment;
    QMap<QString, CategoryList> m_searchCategories;
    QStringList m_sortedArray;
    int m_selectedCategoryNameRow = 0;
    CategoryList m_selectedSubCategoryNames;
    QMap<QString, QVariantMap> m_selectedFiltersCategory;
    QString m_addedSearchFiltersList;
};
