/*
 * load() answers from a byte-bounded memory cache, or else files a waiter under a key made of size
 * and URL. Only the first waiter for a key starts a UrlConnection, whose delegate calls fill a
 * Download record keyed by that connection. A 2xx download is decoded and scaled on the thread
 * pool, and onDecoded() then runs on the loader's thread: it caches a non-null picture and calls
 * each waiter whose context still exists. A failed fetch reaches onDecoded() with a null image, so
 * its waiters are released too.
 */
#include "platform/net/ImageLoader.h"

#include "platform/net/NetworkAccess.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>
#include <QTimer>

namespace {
// Cache costs are in bytes, because each entry costs its image's sizeInBytes().
constexpr qint64 kDefaultMemoryBytes = 48LL * 1024 * 1024;

// The largest centred rectangle of `source` with the aspect ratio of `target`.
QRect centredCrop(const QSize &source, const QSize &target)
{
    const qint64 w = source.width(), h = source.height();
    qint64 cw = w, ch = h;
    // This compares aspect ratios by cross-multiplying in 64 bits. For example, source 4000x3000
    // and target 100x100 gives 400000 > 300000, so cw = 3000 and the crop is (500, 0, 3000, 3000).
    // qMax keeps each side at least one pixel for extreme ratios.
    if (w * target.height() > h * target.width())
        cw = qMax<qint64>(1, h * target.width() / target.height());
    else
        ch = qMax<qint64>(1, w * target.height() / target.width());
    return QRect(int((w - cw) / 2), int((h - ch) / 2), int(cw), int(ch));
}
} // namespace

ImageLoader &ImageLoader::sharedLoader()
{
    // The loader is never deleted, so it outlives every pending download, timer and decode that
    // refers to it.
    static ImageLoader *loader = new ImageLoader();
    return *loader;
}

ImageLoader::ImageLoader()
{
    m_memory.setMaxCost(kDefaultMemoryBytes);
    // The allocation limit is process-wide, so it applies to every QImageReader, not only this
    // loader's.
    QImageReader::setAllocationLimit(kAllocationLimitMB);
    NetworkAccess::enableDiskCache();
}

void ImageLoader::setMemoryCacheBytes(qint64 bytes)
{
    m_memory.setMaxCost(bytes);
}

QString ImageLoader::keyFor(const QUrl &url, const QSize &pixelSize)
{
    // The pixel size is part of the key, so one URL shown at two sizes gives two cache entries and
    // two downloads.
    return QStringLiteral("%1x%2 %3").arg(pixelSize.width()).arg(pixelSize.height()).arg(url.toString());
}

QImage ImageLoader::cachedImage(const QUrl &url, const QSize &pixelSize) const
{
    const QImage *image = m_memory.object(keyFor(url, pixelSize));
    return image ? *image : QImage();
}

void ImageLoader::load(const QUrl &url, const QSize &pixelSize, QObject *context, Completion done)
{
    const QString key = keyFor(url, pixelSize);
    // A QPointer reads null both when no context was given and when the context was destroyed;
    // hadContext tells these two apart.
    Waiter waiter{context, context != nullptr, std::move(done)};
    if (const QImage *image = m_memory.object(key)) {
        // The image is copied by value, since QCache may evict and delete the cached entry before
        // the timer fires.
        QTimer::singleShot(0, this, [waiter, image = *image] {
            if (!waiter.hadContext || waiter.context)
                waiter.done(image);
        });
        return;
    }
    auto &waiters = m_waiting[key];
    waiters.append(std::move(waiter));
    // Later requests for the same key only join the list; the one download serves them all.
    if (waiters.size() > 1)
        return; // the download for this picture is on its way
    if (!url.isValid() || url.isEmpty()) {
        // A bad URL goes through the same asynchronous path, so done is still never called inside
        // load().
        QTimer::singleShot(0, this, [this, key] { onDecoded(key, QImage()); });
        return;
    }
    ++m_downloadsStarted;
    // preferCache lets the disk cache answer without the network. The loader is both the delegate
    // and the parent of the connection.
    auto *connection = new UrlConnection(
        UrlRequest{.url = url, .kind = RequestKind::Picture, .preferCache = true}, this, this);
    m_downloads.insert(connection, Download{key, pixelSize});
    connection->start();
}

void ImageLoader::connectionDidReceiveResponse(UrlConnection *connection, int statusCode)
{
    m_downloads[connection].status = statusCode;
}

void ImageLoader::connectionDidReceiveData(UrlConnection *connection, const QByteArray &data)
{
    m_downloads[connection].bytes.append(data);
}

void ImageLoader::connectionDidFailWithError(UrlConnection *connection, const QString &)
{
    // take() removes the record, so the connection, which is about to be deleted, is never looked
    // up again.
    const Download download = m_downloads.take(connection);
    connection->deleteLater();
    onDecoded(download.key, QImage());
}

void ImageLoader::connectionDidFinishLoading(UrlConnection *connection)
{
    const Download download = m_downloads.take(connection);
    connection->deleteLater();
    // An HTTP error answer is not decoded; its waiters get a null image.
    if (download.status < 200 || download.status >= 300)
        onDecoded(download.key, QImage());
    else
        decodeInBackground(download);
}

void ImageLoader::decodeInBackground(const Download &download)
{
    QPointer<ImageLoader> self(this);
    // The decode runs on a pool thread, and the result is posted back as a queued call onto the
    // loader's thread. The QPointer skips delivery if the loader is gone.
    QThreadPool::globalInstance()->start([self, download] {
        const QImage image = decodeScaled(download.bytes, download.pixelSize);
        if (self)
            QMetaObject::invokeMethod(self.data(), [self, key = download.key, image] {
                if (self)
                    self->onDecoded(key, image);
            }, Qt::QueuedConnection);
    }, QThread::HighPriority);
}

void ImageLoader::onDecoded(const QString &key, const QImage &image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
    // The waiter list is taken out before any callback runs. A completion that calls load() for
    // the same key therefore starts a new list, rather than appending to the one being delivered.
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &waiter : waiters) {
        if (!waiter.hadContext || waiter.context)
            waiter.done(image);
    }
}

QImage ImageLoader::decodeScaled(const QByteArray &bytes, const QSize &pixelSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    // The size comes from the header, before any pixels are decoded. For example, 5000x4000 is 20
    // million pixels, which is over the 16 million budget and is refused. A picture whose header
    // gives no size is not refused here.
    if (original.isValid() && qint64(original.width()) * original.height() > kPixelBudget)
        return QImage();
    const bool fill = original.isValid() && pixelSize.isValid() && !pixelSize.isEmpty();
    if (fill) {
        // The clip is in source coordinates and is applied before scaling. A decoder that supports
        // both never builds the full-size picture.
        reader.setClipRect(centredCrop(original, pixelSize));
        reader.setScaledSize(pixelSize);
    }
    QImage image = reader.read();
    if (image.isNull() || !fill)
        return image;
    if (image.size() != pixelSize) // a decoder that ignored the clip or the size
        image = image.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The result is always one of two premultiplied 32-bit formats, whatever format the decoder
    // produced.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}
