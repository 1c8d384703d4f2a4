#include "model/ChannelParser.h"

#include "model/JsonText.h"

#include <QJsonArray>

std::optional<QVariantList> ChannelParser::parserWithData(const QByteArray &data)
{
    mChannelCategories.clear();
    const auto root = JsonText::parseObject(data, "ChannelParser");
    if (!root)
        return mChannelCategories;
    const QJsonValue channels = root->value(QLatin1String("channels"));
    if (channels.isNull())
        return std::nullopt;
    // A channel without a name or address keeps its place with empty text, so the tab strip
    // and the channel indexes stay aligned.
    for (const QJsonValue &channel : channels.toArray()) {
        if (!channel.isObject())
            continue;
        const QJsonObject entry = channel.toObject();
        mChannelCategories.append(QVariantMap{
            {QStringLiteral("ChannelName"), JsonText::textOrEmpty(entry.value(QLatin1String("name")))},
            {QStringLiteral("ChannelURL"), JsonText::textOrEmpty(entry.value(QLatin1String("url")))},
        });
    }
    return mChannelCategories;
}
