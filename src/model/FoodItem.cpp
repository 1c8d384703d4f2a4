/*
 * Gives descending id order: "12" against "9" returns -1, so 12 sorts first; "abc" counts as 0.
 */
#include "model/FoodItem.h"

#include "model/JsonText.h"

int FoodItem::sortByNumbers(const FoodItem &other) const
{
    return compareIDsLargerFirst(mID, other.mID);
}

int FoodItem::compareIDsLargerFirst(const QString &id, const QString &otherID)
{
    const qint32 mine = JsonText::intValue(id);
    const qint32 theirs = JsonText::intValue(otherID);
    if (mine > theirs)
        return -1;
    return mine < theirs ? 1 : 0;
}
