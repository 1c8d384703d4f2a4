/*
 * Opens and closes a root screen's side menu through the side-menu container that holds that
 * screen, and finds the menu controller inside the stored menu screen. The delegate learns the
 * menu's status and gets its page strip back whenever the menu closes, whether by toggle or by the
 * container itself.
 */
#include "browse/VelSideMenu.h"

#include "browse/VelMenuViewController.h"
#include "browse/VelMenuViewDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"

VelSideMenu::VelSideMenu(ViewController *screen, VelMenuViewDelegate *delegate)
    : m_screen(screen), m_delegate(delegate)
{
}

void VelSideMenu::setMenuViewController(const ViewControllerPtr &menu)
{
    // Only a menu whose root screen is a VelMenuViewController gets the delegate. Any other screen
    // is still kept, but without one.
    m_menu = menu;
    if (VelMenuViewController *side = menuViewController())
        side->setDelegate(m_delegate);
}

VelMenuViewController *VelSideMenu::menuViewController() const
{
    ViewController *menu = m_menu.get();
    // A navigation controller is unwrapped to its first (root) screen. An empty one falls through
    // and is cast itself, which yields null.
    if (auto *nav = qobject_cast<NavigationController *>(menu); nav && !nav->viewControllers().isEmpty())
        menu = nav->viewControllers().first().get();
    return qobject_cast<VelMenuViewController *>(menu);
}

void VelSideMenu::watchContainer()
{
    SideMenuContainer *container = SideMenuContainer::containerOf(m_screen);
    if (!container || m_watchingContainer)
        return;
    // The flag is set only once a container is found, so a toggle made before the screen is placed
    // tries again later. It also keeps the handler from being connected twice.
    m_watchingContainer = true;
    // A tap beside the open menu closes it too.
    connect(container, &SideMenuContainer::menuStateChanged, this, [this](SideMenuContainer::MenuState state) {
        if (state != SideMenuContainer::MenuState::Closed)
            return;
        m_delegate->setMenuStatus(false);
        m_delegate->enablePageStrip();
    });
}

bool VelSideMenu::toggle(const std::optional<QVariantMap> &channel)
{
    SideMenuContainer *container = SideMenuContainer::containerOf(m_screen);
    if (!container)
        return false;
    watchContainer();
    if (container->isMenuOpen()) {
        container->setMenuState(SideMenuContainer::MenuState::Closed, true);
        m_delegate->enablePageStrip();
        return false;
    }
    if (VelMenuViewController *side = menuViewController())
        side->getCategoryDetails(channel);
    m_delegate->setMenuStatus(true);
    container->setMenuState(SideMenuContainer::MenuState::LeftMenuOpen, true);
    return true;
}
