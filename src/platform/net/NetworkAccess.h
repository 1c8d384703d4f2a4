#pragma once

class QNetworkAccessManager;

// The main thread's one QNetworkAccessManager, shared so connections and caches are reused.
namespace NetworkAccess {
QNetworkAccessManager *manager();
}
