#include "platform/net/ImageLoader.h"

#include "platform/net/NetworkAccess.h"

#include <QImageReader>
#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QTimer>

namespace {
constexpr qint64 kDefaultMemoryBytes = 48LL * 1024 * 1024;
}

ImageLoader &ImageLoader::sharedLoader()
{
    static ImageLoader *loader = new ImageLoader();
    return *loader;
}

ImageLoader::ImageLoader()
{
    m_memory.setMaxCost(kDefaultMemoryBytes);
    NetworkAccess::enableDiskCache();
}

void ImageLoader::setMemoryCacheBytes(qint64 bytes)
{
    m_memory.setMaxCost(bytes);
}

QString ImageLoader::keyFor(const QUrl &url, const QSize &pixelSize)
{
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
    Waiter waiter{context, context != nullptr, std::move(done)};
    if (const QImage *image = m_memory.object(key)) {
        QTimer::singleShot(0, this, [waiter, image = *image] {
            if (!waiter.hadContext || waiter.context)
                waiter.done(image);
        });
        return;
    }
    auto &waiters = m_waiting[key];
    waiters.append(std::move(waiter));
    if (waiters.size() > 1)
        return; // the download for this picture is on its way
    if (!url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, this, [this, key] { onDecoded(key, QImage()); });
        return;
    }
    ++m_downloadsStarted;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = NetworkAccess::manager()->get(request);
    connect(reply, &QNetworkReply::finished, this,
            [this, key, reply, pixelSize] { onDownloaded(key, reply, pixelSize); });
}

void ImageLoader::onDownloaded(const QString &key, QNetworkReply *reply, const QSize &pixelSize)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        onDecoded(key, QImage());
        return;
    }
    const QByteArray bytes = reply->readAll();
    QPointer<ImageLoader> self(this);
    QThreadPool::globalInstance()->start([self, key, bytes, pixelSize] {
        const QImage image = decodeScaled(bytes, pixelSize);
        if (self)
            QMetaObject::invokeMethod(self.data(), [self, key, image] {
                if (self)
                    self->onDecoded(key, image);
            }, Qt::QueuedConnection);
    }, QThread::HighPriority);
}

void ImageLoader::onDecoded(const QString &key, const QImage &image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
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
    if (original.isValid() && pixelSize.isValid() && !pixelSize.isEmpty()) {
        // Let the decoder shrink large pictures while reading; the exact fill follows.
        const QSize target = original.scaled(pixelSize, Qt::KeepAspectRatioByExpanding);
        if (target.width() < original.width())
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull() || !pixelSize.isValid() || pixelSize.isEmpty())
        return image;
    image = image.scaled(pixelSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((image.width() - pixelSize.width()) / 2, (image.height() - pixelSize.height()) / 2,
                     pixelSize.width(), pixelSize.height());
    return image.copy(crop).convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32);
}
