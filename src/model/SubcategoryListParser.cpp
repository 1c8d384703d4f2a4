/*
 * Turns a channel's subcategory answer into rows, each with the given channel name as its parent.
 */
#include "model/SubcategoryListParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<ChannelItemList> SubcategoryListParser::parse(const QByteArray &body,
                                                            const QString &channelName)
{
    // Each byte of the body is taken as one Latin-1 character before parsing; a body that is not a
    // JSON object gives an empty object and so nullopt.
    const QJsonObject root = QJsonDocument::fromJson(QString::fromLatin1(body).toUtf8()).object();
    if (!root.contains(QLatin1String("channels")))
        return std::nullopt;
    ChannelItemList items;
    // A "channels" value that is present but not an array gives an empty list, not nullopt;
    // entries that are not objects still become rows with null name and URL.
    for (const QJsonValue &entry : root.value(QLatin1String("channels")).toArray()) {
        const QJsonObject object = entry.toObject();
        auto item = std::make_shared<ChannelItem>();
        item->mCategoryName = object.value(QLatin1String("name")).toString();
        item->mURL = object.value(QLatin1String("url")).toString();
        item->mParentCategoryName = channelName;
        items.append(item);
    }
    return items;
}
