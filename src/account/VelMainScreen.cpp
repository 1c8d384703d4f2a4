#include "account/VelMainScreen.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

VelMainScreen *VelMainScreen::rootMainScreen()
{
    Window *window = Window::keyWindow();
    if (!window)
        return nullptr;
    ViewControllerPtr root = window->rootViewController();
    // The tablet form roots its window in a navigation container holding the browse screen.
    if (auto *nav = dynamic_cast<NavigationController *>(root.get()); nav && !nav->viewControllers().isEmpty())
        root = nav->viewControllers().first();
    return dynamic_cast<VelMainScreen *>(root.get());
}
