/*
 * Drives the tablet top bar: it wires its four buttons, keeps the login button's title in step
 * with the session, and switches the main screen between channels, search and favorites. Logging
 * in presents a login overlay through the delegate; a file-wide flag blocks a second overlay until
 * dismissLoginViewController clears it. Logging out asks for confirmation first, and the alert
 * callback runs logout.
 */
#include "account/VelTopBarController.h"

#include "account/VelLogout.h"
#include "app/VelMainScreen.h"
#include "account/VelTopBarView.h"
#include "service/VelSession.h"
#include "service/VelUserDefaultsKeys.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "service/VelNetworkManager.h"

namespace {
// Shared by every bar instance. It is set only when an overlay has been presented and cleared only
// in dismissLoginViewController.
bool g_loginOverlayShown = false;
const auto kMainStoryboard = QStringLiteral("MainStoryboard");
} // namespace

VelTopBarController::VelTopBarController() = default;
VelTopBarController::~VelTopBarController() = default;

VelTopBarView *VelTopBarController::topBarView()
{
    return static_cast<VelTopBarView *>(view());
}

// Read when the bar loads. Showing a loaded bar again would bring the login overlay's own bar
// out while the overlay slides away, where a click on its LOGIN presented a new overlay into the
// leaving one.
void VelTopBarController::setIsTopBarControllerHidden(bool hidden)
{
    // Only stored here; viewDidLoad applies it to the bar.
    m_hidden = hidden;
}

void VelTopBarController::loadView()
{
    // Fixed 1024-point width; the buttons below are placed in absolute positions within it.
    setView(new VelTopBarView(QRectF(0, 0, 1024, VelTopBarView::kHeight)));
}

void VelTopBarController::viewDidLoad()
{
    VelTopBarView *bar = topBarView();
    bar->setHidden(m_hidden);
    // Each action receives the tapping control, so navigateToLoginScreen sees a non-null sender
    // here.
    bar->homeButton()->addTarget(Control::TouchUpInside, [this](Control *s) { navigateToHomeScreen(s); });
    bar->searchButton()->addTarget(Control::TouchUpInside, [this](Control *s) { navigateToSearchScreen(s); });
    bar->favoritesButton()->addTarget(Control::TouchUpInside,
                                      [this](Control *s) { navigateToFavoriteScreen(s); });
    bar->loginButton()->addTarget(Control::TouchUpInside, [this](Control *s) { navigateToLoginScreen(s); });
    updateLoginButton();
}

void VelTopBarController::updateLoginButton()
{
    // Before the view loads there is no button; viewDidLoad sets the title later.
    if (isViewLoaded())
        topBarView()->loginButton()->setTitle(isUserLoggedIn() ? QStringLiteral("LOGOUT") : QStringLiteral("LOGIN"));
}

bool VelTopBarController::isLoginOverlayShown()
{
    return g_loginOverlayShown;
}

bool VelTopBarController::isUserLoggedIn()
{
    return VelSession::isUserLoggedIn();
}

VelMainScreen *VelTopBarController::mainScreen()
{
    return VelMainScreen::rootMainScreen();
}

void VelTopBarController::navigateToHomeScreen(QObject *)
{
    if (!VelNetworkManager::checkInternet())
        return;
    if (NavigationController *nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
    updateLoginButton();
    if (VelMainScreen *main = mainScreen()) {
        main->setKLoadController(VelLoadMode::Channels);
        main->updateDetailsOnView();
    }
}

void VelTopBarController::navigateToSearchScreen(QObject *)
{
    if (!VelNetworkManager::checkInternet())
        return;
    VelMainScreen *main = mainScreen();
    // Stops when there is no main screen or when it refuses the search selection.
    if (!main || !main->loadDataWithSearchSelection())
        return;
    main->setKLoadController(VelLoadMode::Search);
    const Storyboard storyboard = Storyboard::storyboardWithName(kMainStoryboard);
    // The load mode is already Search when this returns without a screen.
    if (!Storyboard::isRegistered(kMainStoryboard, QStringLiteral("SearchViewController"))) {
        qCInfo(lcAccount) << "navigateToSearchScreen: no search screen registered";
        return;
    }
    if (auto *host = dynamic_cast<ViewController *>(main))
        host->presentViewController(
            storyboard.instantiateViewControllerWithIdentifier(QStringLiteral("SearchViewController")), true);
}

void VelTopBarController::navigateToFavoriteScreen(QObject *)
{
    if (!VelNetworkManager::checkInternet())
        return;
    // With no session id the favorites tap goes to the login overlay, with a null sender.
    if (UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty()) {
        navigateToLoginScreen(nullptr);
        return;
    }
    if (NavigationController *nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
    if (VelMainScreen *main = mainScreen()) {
        main->setKLoadController(VelLoadMode::Favorites);
        main->loadDataWithFavoritesSelection();
    }
}

void VelTopBarController::navigateToLoginScreen(QObject *sender)
{
    if (!VelNetworkManager::checkInternet())
        return;
    const bool loggedIn = isUserLoggedIn();
    // A call without a sender while logged in is dropped, so the logout question appears only
    // after a real tap.
    if (loggedIn && !sender)
        return;
    if (g_loginOverlayShown)
        return;
    if (loggedIn) {
        // This controller receives the answer; "YES" is button index 1.
        showAlert(alertTitle(), QStringLiteral("Do you wish to logout?"), this,
                  QStringLiteral("NO"), QStringLiteral("YES"));
        return;
    }
    if (!Storyboard::isRegistered(kMainStoryboard, QStringLiteral("LoginViewController"))) {
        qCInfo(lcAccount) << "navigateToLoginScreen: no login screen registered";
        return;
    }
    ViewControllerPtr login = Storyboard::storyboardWithName(kMainStoryboard)
                                  .instantiateViewControllerWithIdentifier(QStringLiteral("LoginViewController"));
    // The flag is set only once an overlay was actually handed to the delegate.
    if (login && delegate()) {
        g_loginOverlayShown = true;
        delegate()->presentOverview(login);
    }
}

void VelTopBarController::dismissLoginViewController()
{
    g_loginOverlayShown = false;
    setIsTopBarControllerHidden(false);
    if (delegate())
        delegate()->dismissOverview(true);
}

void VelTopBarController::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    // Index 0 ("NO") leaves everything as it is.
    if (buttonIndex == 1)
        logout();
}

void VelTopBarController::logout()
{
    // Without network the session stays and the button keeps reading "LOGOUT".
    if (!VelLogout::endSession())
        return;
    updateLoginButton();
    if (VelMainScreen *main = mainScreen()) {
        main->setKLoadController(VelLoadMode::Channels);
        main->updateDetailsOnView();
    }
}
