#pragma once

#include <QByteArray>
#include <QVariantList>
#include <optional>

// Reads the channel list: {"channels": [{"name", "url"}, ...], ...ad keys}.
class ChannelParser {
public:
    explicit ChannelParser(int requestType) : mRequestType(requestType) {}

    // One QVariantMap {"ChannelName", "ChannelURL"} per channel, in order. Empty on a parse
    // error or when "channels" is missing; nullopt when "channels" is JSON null.
    std::optional<QVariantList> parserWithData(const QByteArray &data);

    int mRequestType;
    QVariantList mChannelCategories;
};
