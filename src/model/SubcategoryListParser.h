#pragma once

#include "model/ChannelItem.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a channel's subcategory list: {"channels": [{"name", "url"}, ...]}. Each entry becomes
// a row with no teasers yet, named after its channel as the parent.
class SubcategoryListParser {
public:
    // Absent when the answer has no "channels" key (or is no JSON object at all).
    static std::optional<ChannelItemList> parse(const QByteArray &body, const QString &channelName);
};
