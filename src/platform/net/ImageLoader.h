#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <functional>

class QNetworkReply;

// Pictures for tiles: downloaded through the shared network manager (and its disk cache),
// decoded and scaled to the size they are shown at on the thread pool, handed back on the main
// thread. Scaled pictures are kept in a memory cache bounded by bytes, so scrolling back finds
// them at once. Requests for the same picture and size share one download.
class ImageLoader : public QObject {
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

    // Decodes and scales to fill pixelSize (keeping the aspect ratio, cropping the overflow).
    static QImage decodeScaled(const QByteArray &bytes, const QSize &pixelSize);

private:
    ImageLoader();
    struct Waiter {
        QPointer<QObject> context;
        bool hadContext = false;
        Completion done;
    };
    static QString keyFor(const QUrl &url, const QSize &pixelSize);
    void onDownloaded(const QString &key, QNetworkReply *reply, const QSize &pixelSize);
    void onDecoded(const QString &key, const QImage &image);

    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
    int m_downloadsStarted = 0;
};
