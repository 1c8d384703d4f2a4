/*
 * Parses the like list answer and posts the like-list notification once on every path: without
 * userInfo when the body fails to parse or "like_list" is null, otherwise with the collected ids.
 */
#include "model/LikeItParser.h"

#include "model/VelModelNotifications.h"
#include "model/JsonText.h"
#include "platform/foundation/NotificationCenter.h"

void LikeItParser::parserWithData(const QByteArray &data)
{
    auto &center = NotificationCenter::defaultCenter();
    const auto root = JsonText::parseObject(data, "LikeItParser");
    const QJsonValue likeList = root ? root->value(QLatin1String("like_list")) : QJsonValue();
    // A missing key gives an undefined value, not null, so it passes here and posts an empty list.
    if (!root || likeList.isNull()) {
        center.postNotification(VelNotification::LikeListDone);
        return;
    }
    mLikedIDs.clear();
    for (const QJsonValue &value : likeList.toObject())
        mLikedIDs.append(JsonText::textForm(value));
    center.postNotification(VelNotification::LikeListDone, nullptr,
                            QVariantMap{{VelNotificationKey::LikeArray, mLikedIDs}});
}
