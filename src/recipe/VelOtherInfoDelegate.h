#pragma once

#include "model/ModelTypes.h"

// The screen that opens the phone information screen keeps the last detail received, so that
// opening the same recipe again needs no request.
class VelOtherInfoDelegate {
public:
    virtual ~VelOtherInfoDelegate() = default;
    virtual void setRecipeDetails(const RecipeDetailPtr &detail) = 0;
    virtual RecipeDetailPtr getRecipeDetails() const = 0;
};
