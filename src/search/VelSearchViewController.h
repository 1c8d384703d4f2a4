#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "search/VelSearchFilterModel.h"
#include "search/VelSearchView.h"
#include "search/VelSearchViewParent.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QPointer>

class VelSearchResultsScreen;

// The tablet's search screen, presented over the browse screen: a keyword field, the filter
// categories and their values, the chosen filters as chips. A search hands its results to the
// browse screen and closes; closing without a search returns the browse screen to channels.
class VelSearchViewController : public ViewController,
                                public VelNetworkManagerDelegate,
                                public VelSearchViewParent,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr qreal kCategoryRowHeight = 50;
    static constexpr qreal kValueRowHeight = 40;
    static constexpr auto kNoCategories = "There are no categories for search.";
    static constexpr auto kNoVideos = "There are no videos for the search made.";
    static constexpr auto kNothingToSearch = "Enter search keyword or select filters.";
    static constexpr auto kOneFilterPerCategory = "You can only add one filter per subcategory.";

    VelSearchViewController();
    ~VelSearchViewController() override;

    const VelSearchFilterModel &filterModel() const { return m_model; }
    VelSearchView *searchView() const { return m_searchView; }
    TextField *searchTextInputField() const { return m_searchTextInputField; }
    View *topBarView() const { return m_topBarView; }
    View *searchBarView() const { return m_searchBarView; }
    Button *searchButton() const { return m_searchButton; }
    Button *closeButton() const { return m_closeButton; }

    void fetchSearchCategories();
    void setSubCategoriesValue();
    void reloadTableViews();
    void didSelectCategoryItemWithTermID(const QString &token, const QString &title, int termID);
    void deleteFilterForFilterID(int filterID);
    void searchButtonClicked();
    void dismissSearchController();

    // VelSearchViewParent
    void didDeSelectCategoryItemWithTermIDString(const QString &token, const QString &title, int termID) override;
    void clearAdvancedFilters() override;
    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    // TextFieldDelegate
    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;
    // Tables: 800 categories, any other tag values.
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    std::optional<qreal> heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildTopBar(View *root);
    void buildSearchBar(View *root);
    void showProgress();
    void hideProgress();
    void showFilterLists(bool shown);
    void receiveCategories(const QVariantMap &categories);
    void searchFailed();
    void setPlaceholderAlpha(qreal alpha);
    VelSearchResultsScreen *resultsScreen() const;
    TableViewCell *categoryCell(TableView *table, int row);
    TableViewCell *valueCell(TableView *table, int row);

    VelSearchFilterModel m_model;
    QPointer<VelSearchView> m_searchView;
    QPointer<TextField> m_searchTextInputField;
    QPointer<View> m_topBarView;
    QPointer<View> m_searchBarView;
    QPointer<Button> m_searchButton;
    QPointer<Button> m_closeButton;
};
