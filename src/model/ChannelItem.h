#pragma once

#include "model/ModelTypes.h"

#include <QString>

// One subcategory row of a channel with its paging state. The row's teasers live in a shared
// list: the screens append pages to it in place, and a playlist started from the row holds the
// same list, so later pages reach the playlist too.
class ChannelItem {
public:
    static constexpr int kPageSize = 20; // teasers per page of the service

    QString mParentCategoryName; // the channel's name
    QString mCategoryName;       // the subcategory's name
    QString mCategoryTermID;
    QString mImageUrl;
    QString mURL;                // address of the subcategory's teaser pages
    RecipeTeaserListPtr mCategoryItems = std::make_shared<RecipeTeaserList>(); // never null
    quint32 mStartIndex = 0;     // start-index of the next page request
    bool didReachLastIndex = false;
    bool didLoadItems = false;

    // Takes one page of teasers: a full page moves the page counter on, a short one ends the
    // subcategory.
    void appendPage(const RecipeTeaserList &teasers);
};
