#pragma once

#include "platform/net/UrlConnection.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <functional>

// Pictures for tiles: downloaded through the shared network manager (and its disk cache),
// decoded and scaled to the size they are shown at on the thread pool, handed back on the main
// thread. Scaled pictures are kept in a memory cache bounded by bytes, so scrolling back finds
// them at once. Requests for the same picture and size share one download. Downloads are capped
// (RequestKind::Picture), and pictures beyond a pixel budget are refused before decoding.
class ImageLoader : public QObject, private UrlConnectionDelegate {
    Q_OBJECT
public:
    // A null image means the picture could not be fetched or decoded.
    using Completion = std::function<void(const QImage &image)>;

    static ImageLoader &sharedLoader();

    // The scaled picture when the memory cache holds it, else a null image.
    QImage cachedImage(const QUrl &url, const QSize &pixelSize) const;
    // Calls `done` on the main thread, unless `context` is destroyed first. A picture in the
    // memory cache is delivered on a later turn of the run loop, never inside this call.
    void load(const QUrl &url, const QSize &pixelSize, QObject *context, Completion done);

    void setMemoryCacheBytes(qint64 bytes);
    qint64 memoryCacheBytes() const { return m_memory.maxCost(); }
    qint64 memoryCacheUsedBytes() const { return m_memory.totalCost(); }
    void clearMemoryCache() { m_memory.clear(); }
    int downloadsStarted() const { return m_downloadsStarted; }

    // Decodes and scales to fill pixelSize: the largest centred part of the picture with the
    // target's aspect ratio, scaled to exactly pixelSize, so no step is ever larger than the
    // target or the picture. Null for a picture beyond kPixelBudget or one that cannot be read.
    static QImage decodeScaled(const QByteArray &bytes, const QSize &pixelSize);
    static constexpr qint64 kPixelBudget = 16LL * 1000 * 1000;
    // Qt's cap on any one image allocation, in MB; set when the loader is made.
    static constexpr int kAllocationLimitMB = 64;

private:
    ImageLoader();
    struct Waiter {
        QPointer<QObject> context;
        bool hadContext = false;
        Completion done;
    };
    struct Download {
        QString key;
        QSize pixelSize;
        int status = 0;
        QByteArray bytes;
    };
    static QString keyFor(const QUrl &url, const QSize &pixelSize);
    void connectionDidReceiveResponse(UrlConnection *, int statusCode) override;
    void connectionDidReceiveData(UrlConnection *, const QByteArray &data) override;
    void connectionDidFailWithError(UrlConnection *, const QString &error) override;
    void connectionDidFinishLoading(UrlConnection *) override;
    void decodeInBackground(const Download &download);
    void onDecoded(const QString &key, const QImage &image);

    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
    QHash<UrlConnection *, Download> m_downloads;
    int m_downloadsStarted = 0;
};
