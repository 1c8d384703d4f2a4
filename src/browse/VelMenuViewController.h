#pragma once

#include "account/VeliPhoneLoginDelegate.h"
#include "browse/VelMenuViewDelegate.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QStringList>
#include <QVariantMap>
#include <optional>

class Button;
class Label;
class View;

// The phone's side menu: who is logged in with the login/logout control, the favorites control,
// and the subcategories of the channel shown, one of them chosen. It slides in from the left
// over the category screen, which is its delegate.
class VelMenuViewController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public AlertViewDelegate,
                              public VeliPhoneLoginDelegate {
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 43;

    VelMenuViewController();
    ~VelMenuViewController() override;

    VelMenuViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VelMenuViewDelegate *delegate) { m_delegate = delegate; }
    int selectedCatIndex() const { return m_selectedCatIndex; }
    void setSelectedCatIndex(int index) { m_selectedCatIndex = index; }
    bool isLoginVCPresented() const { return m_isLoginVCPresented; }
    QStringList categoryItemsArray() const { return m_categoryItemsArray; }
    QString prevCategory() const { return m_prevCategory; }

    Label *headerViewLabel() const { return m_headerViewLabel; }
    Label *userNameLabel() const { return m_userNameLabel; }
    Label *loggedStatusLabel() const { return m_loggedStatusLabel; }
    Button *loggedStatusButton() const { return m_loggedStatusButton; }
    Button *myFavoritesButton() const { return m_myFavoritesButton; }
    TableView *menuTableView() const { return m_menuTableView; }

    // Called each time the menu opens: the channel shown while browsing channels, else none.
    void getCategoryDetails(const std::optional<QVariantMap> &channel);
    // The login/logout control (fromControl) or a call without argument.
    void loggedStatus(bool fromControl);
    // The phone login screen closed.
    Q_INVOKABLE void updateLoggedStatueLabel() override;
    void myFavorites();
    // The menu's row was chosen.
    void chooseRow(int row);

    // Table
    int numberOfRowsInSection(TableView *, int) override;
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &indexPath) override;
    std::optional<qreal> heightForRowAtIndexPath(TableView *, const IndexPath &) override { return kRowHeight; }
    std::optional<qreal> heightForHeaderInSection(TableView *, int) override;
    View *viewForHeaderInSection(TableView *, int) override;
    void didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) override;

    // The logout confirmation: "YES" (index 1) logs out.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    VelLoadMode loadMode() const;
    void showLoginState();
    void applySeparatorStyle();
    void closeMenu();
    static bool hasStoredUserName();

    DelegatePtr<VelMenuViewDelegate> m_delegate;
    QVariantMap m_categoryDetails;
    QString m_prevCategory;
    QStringList m_categoryItemsArray;
    int m_selectedCatIndex = 0;
    bool m_isLoginVCPresented = false;
    TableView *m_menuTableView = nullptr;
    Label *m_headerViewLabel = nullptr;
    Label *m_userNameLabel = nullptr;
    Label *m_myFavoritesLabel = nullptr;
    Label *m_loggedStatusLabel = nullptr;
    Button *m_loggedStatusButton = nullptr;
    Button *m_myFavoritesButton = nullptr;
};
