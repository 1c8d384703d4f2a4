#pragma once

#include <QString>

// A food-diary picture entry.
class FoodItem {
public:
    QString mImageUrl;
    QString mID;

    // Orders larger ids first: -1 when this id is larger, 1 when smaller, 0 when equal. Ids
    // compare as integers; a text that is not a number counts as 0.
    int sortByNumbers(const FoodItem &other) const;

    static int compareIDsLargerFirst(const QString &id, const QString &otherID);
};
