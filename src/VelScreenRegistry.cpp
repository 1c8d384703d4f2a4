/*
 * Maps storyboard identifiers to the view controller classes Storyboard instantiates for them, one
 * registerClass call per screen. Tablet screens sit under "MainStoryboard" and phone screens under
 * "main_iPhone". The same class may be registered under both.
 */
#include "VelScreenRegistry.h"

#include "account/VelTopBarController.h"
#include "account/VelViewController.h"
#include "account/VeliPhoneLoginViewController.h"
#include "ads/VelYuMeAdViewController.h"
#include "browse/VelBrowseViewController.h"
#include "browse/VelCategoryViewController.h"
#include "browse/VelMenuViewController.h"
#include "platform/ui/Storyboard.h"
#include "player/VelVideoViewController.h"
#include "player/VeliPhoneVideoViewController.h"
#include "recipe/VelOtherInfoViewController.h"
#include "search/VelCategorySearchViewController.h"
#include "search/VelSearchViewController.h"

void registerScreens()
{
    // Storyboard::registerClass<T>("MainStoryboard" or "main_iPhone", "<identifier>") per screen.
    // The root screens are "MainStoryboard"/"VelBrowseViewController" (tablet),
    // "main_iPhone"/"VelCategoryViewController" and "main_iPhone"/"VelMenuViewController"
    // (phone); until they are registered the application delegate shows empty screens.
    Storyboard::registerClass<VelVideoViewController>(QStringLiteral("MainStoryboard"),
                                                      QStringLiteral("ViewVideoController"));
    // VelBaseController instantiates the top bar by exactly this storyboard and identifier.
    // Without this entry, tablet screens get no bar.
    Storyboard::registerClass<VelTopBarController>("MainStoryboard", "VelTopBarController");
    // The identifier differs from the class name, so lookups by "LoginViewController" produce a
    // VelViewController.
    Storyboard::registerClass<VelViewController>("MainStoryboard", "LoginViewController");
    // The tablet root screen.
    Storyboard::registerClass<VelBrowseViewController>("MainStoryboard", "VelBrowseViewController");
    Storyboard::registerClass<VelYuMeAdViewController>("MainStoryboard", "YuMeAdViewController");
    // The ad screen is registered in both storyboards, so either device layout can instantiate it.
    Storyboard::registerClass<VelYuMeAdViewController>("main_iPhone", "YuMeAdViewController");
    Storyboard::registerClass<VelSearchViewController>("MainStoryboard", "SearchViewController");
    // This line and the next register the two phone root screens.
    Storyboard::registerClass<VelCategoryViewController>("main_iPhone", "VelCategoryViewController");
    Storyboard::registerClass<VelMenuViewController>("main_iPhone", "VelMenuViewController");
    Storyboard::registerClass<VeliPhoneVideoViewController>("main_iPhone", "VeliPhoneVideoViewController");
    Storyboard::registerClass<VeliPhoneLoginViewController>("main_iPhone", "VeliPhoneLoginViewController");
    Storyboard::registerClass<VelCategorySearchViewController>("main_iPhone", "VelCategorySearchViewController");
    Storyboard::registerClass<VelOtherInfoViewController>("main_iPhone", "VelOtherInfoViewController");
}
