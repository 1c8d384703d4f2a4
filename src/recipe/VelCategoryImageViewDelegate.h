#pragma once

#include "recipe/VelThumbnailHost.h"

class VelCategoryImageView;

// The phone category screen as host of its tiles: playback as for any tile host, and the info
// button, which opens the recipe's information screen for the tile's row.
class VelCategoryImageViewDelegate : public VelThumbnailHost {
public:
    virtual void thumbnailDidLaunchInfoForIndex(VelCategoryImageView *tile, int index) = 0;
};
