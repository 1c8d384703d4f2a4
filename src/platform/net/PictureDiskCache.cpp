/*
 * Stores an answer on disk only when its Content-Type header starts with "image/", ignoring case
 * and surrounding spaces. Returning null writes no cache entry.
 */
#include "platform/net/PictureDiskCache.h"

PictureDiskCache::PictureDiskCache(QObject *parent) : QNetworkDiskCache(parent) {}

QIODevice *PictureDiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    for (const auto &header : metaData.rawHeaders()) {
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0
            && header.second.trimmed().toLower().startsWith("image/"))
            return QNetworkDiskCache::prepare(metaData);
    }
    return nullptr;
}
