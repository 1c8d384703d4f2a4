#pragma once

#include <QByteArray>
#include <QVariantList>

// Reads a favorites list in the favorites-ID form {"status", "data": {"description"},
// "results": [...]} and posts "VEL_FAV_LIST_DONE_NOTIFICATION" ({"FavoriteArray": the entries as
// sent}, or no userInfo for a null list) or, with an alert, "VEL_FAV_LIST_FAILED_NOTIFICATION".
class FavoritesParser {
public:
    explicit FavoritesParser(int requestType) : mRequestType(requestType) {}

    void parserWithData(const QByteArray &data);

    int mRequestType;
    QVariantList mFavoritesIDs;
};
