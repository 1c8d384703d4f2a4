#pragma once

#include <QString>

class QUrl;

class QNetworkAccessManager;

// The main thread's one QNetworkAccessManager, shared so connections and caches are reused.
namespace NetworkAccess {
QNetworkAccessManager *manager();

// An http or https address with a host: the only kind that addresses from the network may take.
bool isWebAddress(const QUrl &url);

// Gives the manager a disk cache for pictures, bounded to maxBytes, in `directory` (default:
// "pictures" in the user's cache location). Calling it again only changes the bound.
void enableDiskCache(qint64 maxBytes = 64LL * 1024 * 1024, const QString &directory = QString());
}
