#pragma once

#include "app/VelLoadMode.h"
#include "model/RecipeGroups.h"

class View;
class VelTopBarController;

// What the top bar, the tiles and the login flow ask of the form's root screen (the tablet
// browse screen, the phone category screen).
class VelMainScreen {
public:
    virtual ~VelMainScreen() = default;

    virtual VelLoadMode kLoadController() const = 0;
    virtual void setKLoadController(VelLoadMode mode) = 0;
    virtual void setLoadControllerToDefault() = 0;
    virtual void updateDetailsOnView() = 0;
    // Answers whether the search screen may open.
    virtual bool loadDataWithSearchSelection() = 0;
    virtual void loadDataWithFavoritesSelection() = 0;
    virtual void favoriteRequestCompleted(const RecipeTeaserList &favorites) = 0;
    virtual RecipeGroupList allFavoriteDetails() const = 0;
    virtual RecipeGroupList allSearchDetails() const = 0;
    virtual View *mainScreenView() = 0;
    virtual VelTopBarController *topBarController() const = 0;

    // The root controller of the key window when it is a main screen, else null.
    static VelMainScreen *rootMainScreen();
};
