#pragma once

#include "app/VelLoadMode.h"
#include "browse/VelBrowseSection.h"

#include <QtGlobal>

class Label;
class View;
class VelFiltersViewDelegate;

// The header above one section of the browse table: the subcategory's name while browsing
// channels, "MY FAVORITES" over the first favorites group, and over search results the chosen
// filters with the results announced twelve at a time.
class VelBrowseSectionHeader {
public:
    struct Content {
        VelLoadMode mode = VelLoadMode::Channels;
        VelBrowseSectionList sections;
        int totalSearchResults = 0;
        VelFiltersViewDelegate *filtersDelegate = nullptr;
    };

    static constexpr qreal kHeight = 44;

    static View *make(qreal width, const Content &content, int section);

private:
    static void addSearchFilters(View *header, Label *label, const Content &content, int section);
};
