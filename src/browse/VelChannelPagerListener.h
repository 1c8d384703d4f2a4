#pragma once

#include "platform/ui/IndexPath.h"

// What the channel pager tells the screen that shows its rows.
class VelChannelPagerListener {
public:
    virtual ~VelChannelPagerListener() = default;

    // The rows were replaced wholesale (another channel, a new list, emptied).
    virtual void pagerSectionsReplaced(bool scrollToTop) = 0;
    // A page arrived for the row of `section` while the screen is visible.
    virtual void pagerSectionLoaded(int section) = 0;
    // A page was appended to the row at `indexPath` (visible or not).
    virtual void pagerPageAppended(const IndexPath &indexPath) = 0;
    virtual void pagerShowProgress() = 0;
    virtual void pagerHideProgress() = 0;
    // Whether the screen is the one the user sees; rows are not reloaded under another screen.
    virtual bool pagerScreenVisible() = 0;
    // Phone: a subcategory list or page kept answering without data.
    virtual void pagerDataNotFound() {}
};
