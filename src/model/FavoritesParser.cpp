#include "model/FavoritesParser.h"

#include "model/VelModelNotifications.h"
#include "model/JsonText.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonArray>

// Posts FavListDone or FavListFailed for every answer. On success the userInfo carries
// mFavoritesIDs, which still holds the entries from earlier calls on the same parser.
void FavoritesParser::parserWithData(const QByteArray &data)
{
    auto &center = NotificationCenter::defaultCenter();
    const auto root = JsonText::parseObject(data, "FavoritesParser");
    // An unreadable answer is a failed list, not an empty one.
    if (!root) {
        center.postNotification(VelNotification::FavListFailed);
        return;
    }
    if (root->value(QLatin1String("status")).toString() == u"fail") {
        const QJsonValue description =
            root->value(QLatin1String("data")).toObject().value(QLatin1String("description"));
        // A missing description shows an empty message.
        showAlert(alertTitle(), JsonText::textOrEmpty(description), nullptr,
                  QStringLiteral("OK"));
        center.postNotification(VelNotification::FavListFailed);
        return;
    }
    // A missing or non-array "results" is not null, so it reads as an empty array and still posts
    // the list gathered so far.
    const QJsonValue results = root->value(QLatin1String("results"));
    if (results.isNull()) {
        center.postNotification(VelNotification::FavListDone);
        return;
    }
    mFavoritesIDs.append(results.toArray().toVariantList());
    center.postNotification(VelNotification::FavListDone, nullptr,
                            QVariantMap{{VelNotificationKey::FavoriteArray, mFavoritesIDs}});
}
