#pragma once

#include "model/ModelTypes.h"

#include <QByteArray>

// Reads a food-diary answer {"status": "ok", "node_data": ...}: one item when isFoodItemUpdate
// ("VEL_ITEM_DETAIL_*"), else a gallery of id -> item ("VEL_IMAGE_GALLERY_*").
class FoodItemDetailParser {
public:
    explicit FoodItemDetailParser(int requestType) : mRequestType(requestType) {}

    void parserWithData(const QByteArray &data);

    int mRequestType;
    bool isFoodItemUpdate = false;
    FoodItemDetailList mFoodGalleryItems;
};
