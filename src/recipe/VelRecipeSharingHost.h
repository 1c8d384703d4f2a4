#pragma once

#include "model/ModelTypes.h"

class ProgressOverlay;
class View;
class ViewController;

// What the sharing of a recipe needs from the information view that offers it.
class VelRecipeSharingHost {
public:
    virtual ~VelRecipeSharingHost() = default;
    // The detail supplies the shared texts, picture and address; the teaser the usage events.
    virtual RecipeDetailPtr sharedRecipeDetail() const = 0;
    virtual RecipeTeaserPtr sharedRecipeTeaser() const = 0;
    // Presents the tweet sheet; none: no tweet can be written.
    virtual ViewController *tweetSheetPresenter() = 0;
    // Covered by the progress overlay while the social network's page is open.
    virtual View *shareProgressHost() = 0;
    virtual void placeShareProgress(ProgressOverlay *overlay) { Q_UNUSED(overlay) }
};
