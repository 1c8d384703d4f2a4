#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

// Finds the real duration of a media address with ffprobe, without blocking.
class MediaDurationProbe : public QObject {
    Q_OBJECT
public:
    static void probe(const QUrl &url, QObject *context, std::function<void(double seconds, QString error)> done);
};
