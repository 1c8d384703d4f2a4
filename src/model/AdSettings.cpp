/*
 * Turns the channel list answer into AdSettings in two stages: the type and the three activation
 * keys first, then the server address, domain id and two screen switches, but only if the first
 * stage converted. The read helper leaves a missing key unset, and a present key that will not
 * convert stops the && chain, so no later key is looked at.
 */
#include "model/AdSettings.h"

#include "model/JsonText.h"

#include <QJsonObject>

namespace {

std::optional<bool> textSwitch(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    // Only the exact text "true" gives true; "TRUE", "1" or "yes" give false.
    return v.toString() == QLatin1String("true");
}

std::optional<int> integer(const QJsonValue &v)
{
    // Null, arrays and objects end the reading; "7", 7.9 and true become 7, 7 and 1.
    if (!v.isString() && !v.isDouble() && !v.isBool())
        return std::nullopt;
    return JsonText::intValue(v);
}

} // namespace

std::optional<AdSettings> AdSettings::fromChannelListAnswer(const QByteArray &body)
{
    const std::optional<QJsonObject> parsed = JsonText::parseObject(body, "AdSettings");
    if (!parsed || parsed->isEmpty())
        return std::nullopt;
    const QJsonObject &root = *parsed;
    const auto has = [&root](const char *key) { return root.contains(QLatin1String(key)); };
    const auto value = [&root](const char *key) { return root.value(QLatin1String(key)); };
    const auto text = [&value](const char *key) { return JsonText::textForm(value(key)); };
    // Reads one typed key into its field; false ends the reading.
    const auto read = [&](const char *key, auto convert, auto &field) {
        if (!has(key))
            return true;
        const auto v = convert(value(key));
        if (!v)
            return false;
        field = *v;
        return true;
    };

    AdSettings s;
    if (has("type"))
        s.type = text("type");
    s.complete = read("adActivation", textSwitch, s.activation)
                 && read("adInterval", integer, s.interval)
                 && read("adProbability", integer, s.probability);
    if (!s.complete)
        return s;
    if (has("adServerUrl"))
        s.serverUrl = text("adServerUrl");
    if (has("adDomainId"))
        s.domainId = text("adDomainId");
    s.complete = read("showvideoinfo", textSwitch, s.videoInfoActive)
                 && read("showadvancedsearch", textSwitch, s.searchActive);
    return s;
}
