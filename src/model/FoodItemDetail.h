#pragma once

#include "model/ModelTypes.h"

#include <QString>

// One food-diary entry.
class FoodItemDetail {
public:
    QString mTitle;
    QString mServingSize;
    QString mLocation;
    QString mComment;
    QString mLongitude;
    QString mLatitude;
    QString mImagePath;
    QString mWebsiteURL;
    QString mImageUrl;
    QString mID;
    QString mDiaryType;
    QString mDateCreated;

    // Same order as FoodItem::sortByNumbers: larger ids first.
    int sortByNumbers(const FoodItemDetail &other) const;
};
