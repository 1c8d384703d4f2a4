#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

struct MediaImage {
    QUrl url;
    int width = 0;
    int height = 0;
};

// GenericMediaMetadata: the title, subtitle and pictures a receiver shows.
struct MediaMetadata {
    QString title;
    QString subtitle;
    QList<MediaImage> images;

    bool operator==(const MediaMetadata &other) const;
};

// What a LOAD names and a MEDIA_STATUS describes.
struct MediaInformation {
    enum StreamType { Buffered = 0, Live = 1 };

    QString contentId;
    StreamType streamType = Buffered;
    QString contentType;
    MediaMetadata metadata;
    double streamDuration = 0; // seconds; 0 while unknown

    QJsonObject toJson() const;
    static MediaInformation fromJson(const QJsonObject &json);
};
