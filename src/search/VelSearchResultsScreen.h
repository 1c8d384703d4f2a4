#pragma once

#include "model/ModelTypes.h"

#include <QString>

// What a search screen asks of the screen that shows its results (the form's root screen).
class VelSearchResultsScreen {
public:
    virtual ~VelSearchResultsScreen() = default;
    virtual void setSearchFilterText(const QString &text) = 0;
    virtual void setSearchURL(const QString &url) = 0;
    // Empties the shown search results before a new search.
    virtual void clearSearchResults() = 0;
    virtual void scrollSearchResultsToTop() = 0;
    virtual void searchRequestCompleted(const RecipeTeaserList &results) = 0;
    virtual void setLoadControllerToDefault() = 0;
    virtual void updateDetailsOnView() = 0;
    // Phone: the category screen's search control may open the search again.
    virtual void setIsSearchButtonClicked(bool clicked) { Q_UNUSED(clicked) }
};
