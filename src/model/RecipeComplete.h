/*
 * A plain data record: text fields, a like count that starts at zero, and an in-memory picture
 * kept beside its path; nothing here fills or checks them.
 */
#pragma once

#include <QImage>
#include <QString>

// A teaser and its details in one record.
class RecipeComplete {
public:
    QString mRecipeID;
    qint32 mLikeCount = 0;
    QString mTitle;
    QString mType;
    QString mAuthor;
    QString mURL;
    QImage mRecipeImage;
    QString mImagePath;
    QString mVideoURL;
    QString mPreparationTime;
    QString mPreparationSteps;
    QString mServings;
    QString mHealthIndexLabel;
    QString mCookingTime;
    QString mIngredients;
};
