#pragma once

#include "model/ChannelItem.h"
#include "model/ModelTypes.h"
#include "model/RecipeGroups.h"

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

    static QList<VelBrowseSection> fromRows(const ChannelItemList &rows)
    {
        QList<VelBrowseSection> sections;
        for (const ChannelItemPtr &row : rows)
            sections.append(VelBrowseSection{row, nullptr});
        return sections;
    }
    static QList<VelBrowseSection> fromGroups(const RecipeGroupList &groups)
    {
        QList<VelBrowseSection> sections;
        for (const RecipeTeaserListPtr &group : groups)
            sections.append(VelBrowseSection{nullptr, group});
        return sections;
    }
};
using VelBrowseSectionList = QList<VelBrowseSection>;
