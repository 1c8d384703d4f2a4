#include "app/VelScreenRegistry.h"

#include "platform/ui/Storyboard.h"

void registerScreens()
{
    // Storyboard::registerClass<T>("MainStoryboard" or "main_iPhone", "<identifier>") per screen.
    // The root screens are "MainStoryboard"/"VelBrowseViewController" (tablet),
    // "main_iPhone"/"VelCategoryViewController" and "main_iPhone"/"VelMenuViewController"
    // (phone); until they are registered the application delegate shows empty screens.
}
