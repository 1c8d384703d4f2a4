#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/TableView.h"
#include "search/VelCategorySearchDelegate.h"
#include "search/VelSearchScreen.h"

#include <QPointer>

class Button;

// The phone's search screen ("main_iPhone" / "VelCategorySearchViewController"), presented over
// the category screen: a keyword field whose button reads "Cancel" while it is edited and
// "Search" otherwise, the filter categories as an accordion (one open at a time, its values
// below its header) and the chosen filters as chips.
class VelCategorySearchViewController : public VelSearchScreen, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
    // The opener hands itself over by name; it is the delegate when it is a VelCategorySearchDelegate.
    Q_PROPERTY(QObject *delegate READ delegateObject WRITE setDelegateObject)
public:
    static constexpr qreal kHeaderHeight = 43;
    static constexpr qreal kRowHeight = 43;
    static constexpr auto kFilteredResults = "Filtered results";

    VelCategorySearchViewController();
    ~VelCategorySearchViewController() override;

    VelCategorySearchDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VelCategorySearchDelegate *delegate) { m_delegate = delegate; }
    QObject *delegateObject() const { return dynamic_cast<QObject *>(delegate()); }
    void setDelegateObject(QObject *object) { m_delegate = dynamic_cast<VelCategorySearchDelegate *>(object); }
    int numOfRowsInSection() const { return m_numOfRowsInSection; }
    View *topBarView() const { return m_topBarView; }
    View *searchBarView() const { return m_searchBarView; }
    Button *cancelButton() const { return m_cancelButton; }
    Button *backButton() const { return m_backButton; }
    Button *logoButton() const { return m_logoButton; }
    TableView *categoryNamesTableView() const;

    // The keyword button (sender), or the return key (no sender).
    void search(QObject *sender);
    void back(QObject *sender);
    void logo(QObject *sender);
    void selectCategory(int section);
    View *getCategoryViewIfSelected(bool selected, int section);
    void reloadTableViews() override;

    // TextFieldDelegate
    void textFieldDidBeginEditing(TextField *field) override;
    bool textFieldShouldReturn(TextField *field) override;
    // The accordion
    int numberOfSectionsInTableView(TableView *table) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    std::optional<qreal> heightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    std::optional<qreal> heightForHeaderInSection(TableView *table, int section) override;
    View *viewForHeaderInSection(TableView *table, int section) override;
    void didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void categoriesArrived() override;
    QString captionWithoutKeyword() const override { return QString::fromLatin1(kFilteredResults); }

private:
    void buildTopBar(View *root);
    void buildSearchBar(View *root);
    void setKeywordButtonTitle(const QString &title);
    void close();

    DelegatePtr<VelCategorySearchDelegate> m_delegate;
    int m_numOfRowsInSection = -1;
    QPointer<View> m_topBarView;
    QPointer<View> m_searchBarView;
    QPointer<Button> m_cancelButton;
    QPointer<Button> m_backButton;
    QPointer<Button> m_logoButton;
};
