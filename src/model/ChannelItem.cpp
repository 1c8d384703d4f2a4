#include "model/ChannelItem.h"

// A full page of 20 adds one to mStartIndex, so it counts pages, not teasers.
void ChannelItem::appendPage(const RecipeTeaserList &teasers)
{
    mCategoryItems->append(teasers);
    if (teasers.size() >= kPageSize) {
        ++mStartIndex;
        didReachLastIndex = false;
    } else {
        didReachLastIndex = true;
    }
    didLoadItems = true;
}
