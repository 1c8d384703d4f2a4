#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "search/VelSearchScreen.h"

#include <QPointer>

// The tablet's search screen, presented over the browse screen: a keyword field, the filter
// categories and their values, the chosen filters as chips. A search hands its results to the
// browse screen and closes; closing without a search returns the browse screen to channels.
class VelSearchViewController : public VelSearchScreen, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr qreal kCategoryRowHeight = 50;
    static constexpr qreal kValueRowHeight = 40;

    VelSearchViewController();
    ~VelSearchViewController() override;

    View *topBarView() const { return m_topBarView; }
    View *searchBarView() const { return m_searchBarView; }
    Button *searchButton() const { return m_searchButton; }
    Button *closeButton() const { return m_closeButton; }

    void reloadTableViews() override;
    void searchButtonClicked();
    void dismissSearchController();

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
    // The top bar is out of use while a request runs.
    void showProgress() override;
    void hideProgress() override;
    void categoriesArrived() override;
    bool scrollsResultsToTop() const override { return true; }

private:
    void buildTopBar(View *root);
    void buildSearchBar(View *root);
    void showFilterLists(bool shown);
    void setPlaceholderAlpha(qreal alpha);
    TableViewCell *categoryCell(TableView *table, int row);
    TableViewCell *valueCell(TableView *table, int row);

    QPointer<View> m_topBarView;
    QPointer<View> m_searchBarView;
    QPointer<Button> m_searchButton;
    QPointer<Button> m_closeButton;
};
