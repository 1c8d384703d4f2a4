/*
 * Holds one lazily made QNetworkAccessManager for the process, and a check that accepts only http
 * or https addresses with a host. It also sets up the disk cache: the first call installs a
 * PictureDiskCache, and later calls only change its size bound.
 */
#include "platform/net/NetworkAccess.h"

#include "platform/foundation/PrivateFiles.h"
#include "platform/net/PictureDiskCache.h"

#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QUrl>

namespace NetworkAccess {

QNetworkAccessManager *manager()
{
    // The manager is created on the first call and never deleted. It belongs to the thread that
    // first calls manager().
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager();
        // Replies are deleted by whoever uses them; UrlConnection calls deleteLater on each one.
        m->setAutoDeleteReplies(false);
        // A transfer that moves no data for 60 seconds is aborted, separately from any per-kind
        // deadline.
        m->setTransferTimeout(60000);
        return m;
    }();
    return nam;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void enableDiskCache(qint64 maxBytes, const QString &directory)
{
    if (auto *existing = qobject_cast<PictureDiskCache *>(manager()->cache())) {
        existing->setMaximumCacheSize(maxBytes);
        return;
    }
    const QString appCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString path = directory.isEmpty() ? appCache + QStringLiteral("/pictures") : directory;
    // With the default location, the parent cache directory is created first; a directory the
    // caller names is created as given.
    if (directory.isEmpty())
        PrivateFiles::makeDirectory(appCache);
    PrivateFiles::makeDirectory(path);
    auto *cache = new PictureDiskCache();
    cache->setCacheDirectory(path);
    cache->setMaximumCacheSize(maxBytes);
    manager()->setCache(cache); // the manager takes it over
}

} // namespace NetworkAccess
