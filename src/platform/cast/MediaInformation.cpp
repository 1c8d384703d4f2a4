/*
 * Converts MediaInformation to the JSON object a LOAD sends, and back from the media object of a
 * MEDIA_STATUS, and compares metadata so a channel can tell whether it changed.
 */
#include "platform/cast/MediaInformation.h"

#include <QJsonArray>

namespace {
constexpr int kGenericMetadataType = 0;
}

bool MediaMetadata::operator==(const MediaMetadata &other) const
{
    // Images are compared in order, so the same pictures in another order count as different
    // metadata.
    if (title != other.title || subtitle != other.subtitle || images.size() != other.images.size())
        return false;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const MediaImage &a = images.at(i), &b = other.images.at(i);
        if (a.url != b.url || a.width != b.width || a.height != b.height)
            return false;
    }
    return true;
}

QJsonObject MediaInformation::toJson() const
{
    QJsonObject meta{{QStringLiteral("metadataType"), kGenericMetadataType},
                     {QStringLiteral("type"), kGenericMetadataType}};
    // An empty title, subtitle or image list is left out, and fromJson reads a missing one back as
    // empty.
    if (!metadata.title.isEmpty())
        meta.insert(QStringLiteral("title"), metadata.title);
    if (!metadata.subtitle.isEmpty())
        meta.insert(QStringLiteral("subtitle"), metadata.subtitle);
    if (!metadata.images.isEmpty()) {
        QJsonArray images;
        for (const MediaImage &image : metadata.images)
            images.append(QJsonObject{{QStringLiteral("url"), image.url.toString()},
                                      {QStringLiteral("width"), image.width},
                                      {QStringLiteral("height"), image.height}});
        meta.insert(QStringLiteral("images"), images);
    }
    QJsonObject json{{QStringLiteral("contentId"), contentId},
                     {QStringLiteral("streamType"), streamType == Live ? QStringLiteral("LIVE") : QStringLiteral("BUFFERED")},
                     {QStringLiteral("contentType"), contentType},
                     {QStringLiteral("metadata"), meta}};
    // A duration of 0 means unknown and is left out.
    if (streamDuration > 0)
        json.insert(QStringLiteral("duration"), streamDuration);
    return json;
}

MediaInformation MediaInformation::fromJson(const QJsonObject &json)
{
    MediaInformation info;
    info.contentId = json.value(QLatin1String("contentId")).toString();
    // Anything but "LIVE", including a missing streamType, reads as Buffered.
    info.streamType = json.value(QLatin1String("streamType")).toString() == QLatin1String("LIVE") ? Live : Buffered;
    info.contentType = json.value(QLatin1String("contentType")).toString();
    // A missing or negative duration becomes 0, the unknown value.
    info.streamDuration = qMax(0.0, json.value(QLatin1String("duration")).toDouble());
    const QJsonObject meta = json.value(QLatin1String("metadata")).toObject();
    info.metadata.title = meta.value(QLatin1String("title")).toString();
    info.metadata.subtitle = meta.value(QLatin1String("subtitle")).toString();
    for (const QJsonValue &value : meta.value(QLatin1String("images")).toArray()) {
        const QJsonObject image = value.toObject();
        // An image entry that is not an object still adds an image, with an empty url and both
        // sizes 0.
        info.metadata.images.append({QUrl(image.value(QLatin1String("url")).toString()),
                                     image.value(QLatin1String("width")).toInt(),
                                     image.value(QLatin1String("height")).toInt()});
    }
    return info;
}
