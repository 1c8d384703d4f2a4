/*
 * A plain data record that the detail parser fills; text fields stay null and the like count zero
 * until a parse sets them.
 */
#pragma once

#include "model/ModelTypes.h"

#include <QString>

// The detail of one recipe.
class RecipeDetail {
public:
    QString mTitle;
    QString mPreparationTime;
    QString mPreparationSteps;
    QString mServings;
    QString mHealthIndexLabel;
    QString mCookingTime;
    QString mIngredients;
    QString mVideoURL;
    QString mAuthor;
    QString mURL;
    qint32 mLikeCount = 0;
    QString mPictureURL;
    QString mDifficultyLevel;
    QString mDescriptionText;
};
