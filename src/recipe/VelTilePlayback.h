#pragma once

#include "app/VelLoadMode.h"
#include "model/ModelTypes.h"

#include <functional>

class VelThumbnailHost;

// Starting a video from a browse tile of either form: the playlist the video screen will walk
// goes to the application globals, then the host opens the ad screen or the video screen.
class VelTilePlayback {
public:
    using PlaylistChooser = std::function<RecipeTeaserListPtr(VelLoadMode)>;

    // `index` is the tile's place in `mainContent`; the chooser gives the playlist of the host's
    // load mode. Outside channel browsing the index becomes the recipe's place in the playlist.
    static void play(const RecipeTeaserPtr &teaser, int index, const RecipeTeaserListPtr &mainContent,
                     VelThumbnailHost &host, const PlaylistChooser &playlistFor);
};
