#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The ad settings the channel list carries beside the channels. Only the keys present are
// set. The switches are compared as text; a value of any other kind ends the reading there,
// leaving the later keys unset and the settings incomplete (the ad SDK is then not started).
struct AdSettings {
    std::optional<QString> type;
    std::optional<bool> activation;
    std::optional<int> interval;
    std::optional<int> probability;
    std::optional<QString> serverUrl;
    std::optional<QString> domainId;
    std::optional<bool> videoInfoActive;
    std::optional<bool> searchActive;
    bool complete = true;

    // Absent when the answer is not a JSON object or an empty one.
    static std::optional<AdSettings> fromChannelListAnswer(const QByteArray &body);
};
