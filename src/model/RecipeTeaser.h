#pragma once

#include "model/ModelTypes.h"

#include <QImage>
#include <QString>

// One recipe in a row, a search result, the favorites list or the playlist.
class RecipeTeaser {
public:
    QString mParentCategoryName; // channel name of the row it was loaded for
    QString mSubCategoryName;    // subcategory name of that row
    qint32 mLikeCount = 0;
    QString mRecipeID;           // fetches details; favorites membership compares it
    QString mTitle;
    QString mType;               // event type of the usage log
    QString mAuthor;
    QString mURL;                // web page, used as the share link
    QString mPictureURL;
    QString mVideoURL;           // empty when the service sends none
    QString mNodeID;             // videoId for favorites, document id of the usage log
    QImage mRecipeImage;         // picture cached by the thumbnails
};
