#pragma once

#include <QNetworkDiskCache>

// The HTTP disk cache of the shared network manager. It keeps only pictures (answers with an
// image content type): service answers always go to the network, so what a screen shows never
// comes from a stale copy of a list.
class PictureDiskCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    explicit PictureDiskCache(QObject *parent = nullptr);
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
};
