#include "app/VelMainScreen.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Window.h"

VelMainScreen *VelMainScreen::rootMainScreen()
{
    Window *window = Window::keyWindow();
    if (!window)
        return nullptr;
    ViewControllerPtr root = window->rootViewController();
    // The phone form holds its category screen in the side-menu container.
    if (auto *container = dynamic_cast<SideMenuContainer *>(root.get()))
        root = container->centerViewController();
    // Both forms hold the screen in a navigation container.
    if (auto *nav = dynamic_cast<NavigationController *>(root.get()); nav && !nav->viewControllers().isEmpty())
        root = nav->viewControllers().first();
    return dynamic_cast<VelMainScreen *>(root.get());
}
