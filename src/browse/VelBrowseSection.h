#pragma once

#include "model/ChannelItem.h"
#include "model/ModelTypes.h"

#include <QList>

// One section of the browse table: a subcategory row while browsing channels, or a group of
// at most four teasers of the search results or the favorites.
struct VelBrowseSection {
    ChannelItemPtr channelItem;  // load mode 1
    RecipeTeaserListPtr group;   // load modes 2 and 3

    // The teasers the row shows (never null).
    RecipeTeaserListPtr teasers() const
    {
        if (channelItem)
            return channelItem->mCategoryItems;
        return group ? group : std::make_shared<RecipeTeaserList>();
    }
};
using VelBrowseSectionList = QList<VelBrowseSection>;
