#pragma once

#include "account/VelTopBarDelegate.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ViewController.h"

class QObject;
class VelMainScreen;
class VelTopBarView;

// The tablet top bar: moves between the home view (channels), the search screen and the
// favorites, and logs in or out.
class VelTopBarController : public ViewController, public AlertViewDelegate {
    Q_OBJECT
public:
    VelTopBarController();
    ~VelTopBarController() override;

    VelTopBarView *topBarView();
    bool isTopBarControllerHidden() const { return m_hidden; }
    void setIsTopBarControllerHidden(bool hidden);
    VelTopBarDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VelTopBarDelegate *delegate) { m_delegate = delegate; }

    // Button actions; each does nothing when the network is unreachable.
    void navigateToHomeScreen(QObject *sender);
    void navigateToSearchScreen(QObject *sender);
    void navigateToFavoriteScreen(QObject *sender);
    void navigateToLoginScreen(QObject *sender);
    void dismissLoginViewController();
    // The login button reads "LOGOUT" while a user is logged in, else "LOGIN".
    void updateLoginButton();

    // The logout confirmation: "YES" (index 1) logs out.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    static bool isLoginOverlayShown();
    static bool isUserLoggedIn();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    static VelMainScreen *mainScreen();
    void logout();

    DelegatePtr<VelTopBarDelegate> m_delegate;
    bool m_hidden = false;
};
