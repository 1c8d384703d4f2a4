/*
 * Reads one food-diary answer and reports only by notification. The single-item mode posts one
 * FoodItemDetail; the gallery mode rebuilds mFoodGalleryItems and posts it whole. Both modes fill
 * their entries through itemFrom and differ only in where the id comes from. The "status" field is
 * not consulted.
 */
#include "model/FoodItemDetailParser.h"

#include "model/VelModelNotifications.h"
#include "model/FoodItemDetail.h"
#include "model/JsonText.h"
#include "platform/foundation/NotificationCenter.h"

namespace {
// The fields an item and a gallery entry share.
FoodItemDetailPtr itemFrom(const QJsonObject &item)
{
    using JsonText::textForm;
    auto field = [&item](const char *key) { return textForm(item.value(QLatin1String(key))); };
    auto detail = std::make_shared<FoodItemDetail>();
    detail->mTitle = field("title");
    const QString location = field("location");
    // A location sent as JSON null or as the text "null" stays empty instead of showing as text.
    if (!JsonText::isOneOf(location, {"null", JsonText::kNullText}))
        detail->mLocation = location;
    detail->mWebsiteURL = field("website_url");
    detail->mServingSize = field("serving_size");
    detail->mComment = field("comment");
    detail->mDiaryType = field("diary_type");
    detail->mDateCreated = field("created");
    // The picture address goes to mImageUrl; mImagePath and the coordinates are never filled here.
    detail->mImageUrl = field("image_path");
    return detail;
}
} // namespace

void FoodItemDetailParser::parserWithData(const QByteArray &data)
{
    auto &center = NotificationCenter::defaultCenter();
    // The success name is chosen up front because the null-node case and the filled case post the
    // same one.
    const char *done =
        isFoodItemUpdate ? VelNotification::ItemDetailDone : VelNotification::ImageGalleryDone;
    const auto root = JsonText::parseObject(data, "FoodItemDetailParser");
    // Unreadable: report the failure rather than an empty success.
    if (!root) {
        center.postNotification(isFoodItemUpdate ? VelNotification::ItemDetailFailed
                                                 : VelNotification::ImageGalleryFailed);
        return;
    }
    // Null, missing or not an object: nothing to show.
    const QJsonValue node = root->value(QLatin1String("node_data"));
    if (!node.isObject()) {
        center.postNotification(done);
        return;
    }
    if (isFoodItemUpdate) {
        auto item = itemFrom(node.toObject());
        item->mID = JsonText::textForm(node.toObject().value(QLatin1String("id")));
        center.postNotification(done, nullptr,
                                QVariantMap{{VelNotificationKey::FoodItemDetail,
                                             QVariant::fromValue(item)}});
        return;
    }
    // The list is cleared on each call, so a gallery never mixes entries from two answers; entries
    // follow the reader's key order.
    mFoodGalleryItems.clear();
    const QJsonObject gallery = node.toObject();
    for (auto it = gallery.begin(); it != gallery.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        auto item = itemFrom(entry);
        item->mID = it.key();
        // A null diary_type becomes "Food Diary" and replaces the null text that itemFrom put
        // there; a missing key keeps that helper's missing text.
        if (entry.value(QLatin1String("diary_type")).isNull())
            item->mDiaryType = QStringLiteral("Food Diary");
        mFoodGalleryItems.append(item);
    }
    center.postNotification(done, nullptr,
                            QVariantMap{{VelNotificationKey::FoodGalleryArray,
                                         QVariant::fromValue(mFoodGalleryItems)}});
}
