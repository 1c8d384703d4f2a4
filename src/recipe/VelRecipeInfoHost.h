#pragma once

#include "model/ModelTypes.h"

class ViewController;

// What the tablet information panel reads from the video screen that shows it: the teaser
// being played, the detail received for it, and the player, which presents the tweet sheet.
class VelRecipeInfoHost {
public:
    virtual ~VelRecipeInfoHost() = default;
    virtual RecipeTeaserPtr aReciepeTeaser() const = 0;
    virtual RecipeDetailPtr detailedRecipe() const = 0;
    virtual ViewController *sheetPresenter() const = 0;
};
