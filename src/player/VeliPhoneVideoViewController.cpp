#include "player/VeliPhoneVideoViewController.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"

void VeliPhoneVideoViewController::viewDidLoad()
{
    VelVideoViewController::viewDidLoad();
    // No overlay steps the playlist here, so its arrows have nothing to do.
    if (SFPlaybackControlView *controls = playerControlView())
        controls->setShowsPlaylistArrows(false);
}

void VeliPhoneVideoViewController::nextVideoStream()
{
    advancePlaylist();
}

// Steps while a teaser follows the current one, so the last teaser of the list is played too.
bool VeliPhoneVideoViewController::advancePlaylist()
{
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    const qint64 index = globals.selectedRecipe();
    if (!playlist || index < 0 || index + 1 >= playlist->size())
        return false;
    globals.setSelectedRecipe(qint32(index + 1));
    NotificationCenter::defaultCenter().postNotification(VelNotification::PlaylistIconSelected);
    return true;
}
