#pragma once

#include "app/VelLoadMode.h"

// What the side menu asks of the phone category screen.
class VelMenuViewDelegate {
public:
    virtual ~VelMenuViewDelegate() = default;

    virtual VelLoadMode kLoadController() const = 0;
    // The viewer chose the subcategory in `row` of the listed channel.
    virtual void getSelectedSubcategory(int row) = 0;
    virtual void setMenuStatus(bool open) = 0;
    // The page strip settles on "Favorites", which loads them.
    virtual void relayoutScrollViewItemsToFavorite() = 0;
    virtual void setLoadController(VelLoadMode mode) = 0;
    // The menu closed: the page strip takes input again.
    virtual void enablePageStrip() = 0;
    // The viewer logged out: nothing of the session stays on screen.
    virtual void sessionEnded() {}
};
