#pragma once

#include "app/VelMainScreen.h"
#include "model/ModelTypes.h"

// What a tablet tile asks of the screen hosting it: the browse screen for the rows, the video
// screen for its playlist strip. Every answer has a neutral default.
class VelThumbnailHost {
public:
    virtual ~VelThumbnailHost() = default;

    virtual VelLoadMode kLoadController() const { return VelLoadMode::Channels; }
    virtual RecipeGroupList allFavoriteDetails() const { return {}; }
    virtual RecipeGroupList allSearchDetails() const { return {}; }
    virtual void launchAdViewController() {}
    virtual void launchRecipeVideoController(const RecipeTeaserPtr &teaser) { Q_UNUSED(teaser) }
    virtual void loadDataWithFavoritesSelection() {}
    // True while the host shows the player: its tiles are playlist tiles.
    virtual bool isPresentingPlayer() const { return false; }
    // The video screen's overlay steps its playlist.
    virtual void playNextVideo() {}
    virtual void playPreviousVideo() {}
};
