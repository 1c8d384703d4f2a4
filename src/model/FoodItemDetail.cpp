/*
 * Sorts diary entries by numeric id, larger first, through FoodItem's comparison.
 */
#include "model/FoodItemDetail.h"

#include "model/FoodItem.h"

int FoodItemDetail::sortByNumbers(const FoodItemDetail &other) const
{
    return FoodItem::compareIDsLargerFirst(mID, other.mID);
}
