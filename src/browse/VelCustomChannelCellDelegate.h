#pragma once

#include "platform/ui/IndexPath.h"
#include "recipe/VelThumbnailHost.h"

// The browse screen as its rows see it: the host of their tiles, asked for a row's next page.
class VelCustomChannelCellDelegate : public VelThumbnailHost {
public:
    virtual void loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath) = 0;
};
