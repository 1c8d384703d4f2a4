#pragma once

#include "model/ModelTypes.h"

class Button;
class View;

// What the cast session controller needs from the root screen that carries it.
class VelCastSessionHost {
public:
    virtual ~VelCastSessionHost() = default;
    virtual Button *castButton() = 0;
    // The view the device and session sheets slide up over.
    virtual View *castSheetParentView() = 0;
    virtual void launchRecipeVideoController(const RecipeTeaserPtr &teaser) = 0;
    // The video ended on the receiver: the presented video screen moves to its next teaser.
    virtual void castedVideoDidFinish() = 0;
};
