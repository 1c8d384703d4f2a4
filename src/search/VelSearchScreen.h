#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "search/VelSearchFilterModel.h"
#include "search/VelSearchView.h"
#include "search/VelSearchViewParent.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QPointer>

class VelSearchResultsScreen;

// What both search screens do alike: fetch the filter categories, keep the chosen filters and
// their chips in step, send the search and hand its results to the screen that shows them.
// Each form adds its own layout, tables and leaving.
class VelSearchScreen : public ViewController,
                        public VelNetworkManagerDelegate,
                        public VelSearchViewParent,
                        public TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr auto kNoCategories = "There are no categories for search.";
    static constexpr auto kNoVideos = "There are no videos for the search made.";
    static constexpr auto kNothingToSearch = "Enter search keyword or select filters.";
    static constexpr auto kOneFilterPerCategory = "You can only add one filter per subcategory.";

    ~VelSearchScreen() override;

    const VelSearchFilterModel &filterModel() const { return m_model; }
    VelSearchView *searchView() const { return m_searchView; }
    TextField *searchTextInputField() const { return m_searchTextInputField; }

    void fetchSearchCategories();
    void setSubCategoriesValue();
    virtual void reloadTableViews() = 0;
    void didSelectCategoryItemWithTermID(const QString &token, const QString &title, int termID);
    void deleteFilterForFilterID(int filterID);

    // VelSearchViewParent
    void didDeSelectCategoryItemWithTermIDString(const QString &token, const QString &title, int termID) override;
    void clearAdvancedFilters() override;
    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;

protected:
    VelSearchScreen();

    // Call once the view holds the chip strip and the keyword field.
    void setUpSearchState();
    virtual void showProgress();
    virtual void hideProgress();
    // The categories are in (possibly none).
    virtual void categoriesArrived() = 0;
    // The caption of the results when the search has no keyword; null keeps the one there.
    virtual QString captionWithoutKeyword() const { return QString(); }
    virtual bool scrollsResultsToTop() const { return false; }

    // The search action of both forms, with the keyword the field holds.
    void runSearch();
    // The one-filter-per-category rule for a row of the open category's values; true when
    // the value became a filter (with a chip).
    bool chooseValueAtRow(int row);
    VelSearchResultsScreen *resultsScreen() const;

    VelSearchFilterModel m_model;
    // Made by each form's view.
    QPointer<VelSearchView> m_searchView;
    QPointer<TextField> m_searchTextInputField;

private:
    void searchFailed();
};
