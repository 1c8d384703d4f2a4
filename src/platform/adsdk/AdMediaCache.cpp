/*
 * Downloads one ad media file at a time into a directory of ".media" files named by a SHA-1 of the
 * address, and keeps the directory within a byte capacity by removing the least recently used
 * files. download aborts any earlier transfer; the reply's signals drive onMetaData, onReadyRead
 * and onFinished, and each transfer ends in at most one downloaded or failed signal. Data goes
 * through a QSaveFile, so an unfinished download never replaces the cached copy. cachedPath
 * refreshes a file's modification time so eviction treats it as recently used.
 */
#include "platform/adsdk/AdMediaCache.h"

#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <algorithm>

namespace {
// "text/plain", "application/json" and "application/xhtml+xml" all match; "video/mp4" does not.
bool looksLikePage(const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    return type.startsWith("text/") || type.contains("html") || type.contains("json")
           || type.contains("xml");
}
} // namespace

AdMediaCache::AdMediaCache(const QString &directory, qint64 capacityBytes, QObject *parent)
    : QObject(parent), m_directory(directory), m_capacity(capacityBytes)
{
    QDir().mkpath(m_directory);
}

AdMediaCache::~AdMediaCache()
{
    // Aborts so a transfer in flight cannot call back into a destroyed object, and its temporary
    // file is dropped.
    abort();
}

void AdMediaCache::setCapacity(qint64 bytes)
{
    m_capacity = bytes;
    // Lowering the capacity evicts at once, with no file to keep.
    evictBeyondCapacity({});
}

QString AdMediaCache::pathFor(const QUrl &address) const
{
    // The same encoded address always maps to the same file name.
    const QByteArray key = QCryptographicHash::hash(address.toEncoded(), QCryptographicHash::Sha1).toHex();
    return QDir(m_directory).filePath(QString::fromLatin1(key) + QStringLiteral(".media"));
}

QString AdMediaCache::cachedPath(const QUrl &address)
{
    const QString path = pathFor(address);
    QFile file(path);
    // A zero-byte file counts as not cached.
    if (!file.exists() || file.size() == 0)
        return {};
    // Marks the file as just used so eviction, oldest first, takes it later; if it cannot be
    // opened, the path is still returned.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return path;
}

void AdMediaCache::download(const QUrl &address)
{
    // A new download cancels the previous one silently, with no failed signal.
    abort();
    m_file = std::make_unique<QSaveFile>(pathFor(address));
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        // Queued so failed arrives after download returns, never during the caller's call.
        QMetaObject::invokeMethod(this, [this, why] { fail(403, QStringLiteral("cannot write the ad cache: ") + why); },
                                  Qt::QueuedConnection);
        return;
    }
    m_received = 0;
    m_announced = false;
    QNetworkRequest request(address);
    // A transfer with no data for this long is aborted and ends as OperationCanceledError,
    // reported in onFinished as a stall (402).
    request.setTransferTimeout(kStallTimeoutMs);
    m_reply = NetworkAccess::manager()->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &AdMediaCache::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &AdMediaCache::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &AdMediaCache::onFinished);
}

void AdMediaCache::abort()
{
    // Disconnects before aborting so the signals the abort raises do not reach the handlers.
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        // Drops the temporary file; an earlier cached copy stays in place.
        m_file->cancelWriting();
        m_file.reset();
    }
}

void AdMediaCache::onMetaData()
{
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Error statuses are left to onFinished, which reports the status.
    if (status >= 300)
        return; // told in onFinished
    // Rejects on headers, before any body is written: an HTML error page sent with status 200, or
    // a declared length of 12 MB against a 10 MB capacity. Without Content-Length the length reads
    // as 0 and the size check falls to onReadyRead.
    if (looksLikePage(m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()))
        fail(403, QStringLiteral("the ad media is not a video"));
    else if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_capacity)
        fail(403, QStringLiteral("the ad media is larger than the ad cache"));
}

void AdMediaCache::onReadyRead()
{
    if (!m_reply || !m_file)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Counted before writing, so an oversize chunk is never written: at capacity 1000 with 900
    // received, a 200-byte chunk makes 1100 and fails.
    if (m_received > m_capacity) {
        fail(403, QStringLiteral("the ad media is larger than the ad cache"));
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        fail(403, QStringLiteral("cannot write the ad cache: ") + m_file->errorString());
        return;
    }
    // Once per transfer, on the first non-empty chunk.
    if (!m_announced && m_received > 0) {
        m_announced = true;
        emit firstBytesReceived();
    }
}

void AdMediaCache::onFinished()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    // Reads any data still in the reply first; this can fail and clear m_reply.
    onReadyRead();
    if (!m_reply) // failed while reading
        return;
    // m_reply is cleared first so the fail calls below do not abort a finished reply; deleteLater
    // keeps it readable for the checks.
    m_reply.clear();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        fail(402, QStringLiteral("the ad media stalled"));
        return;
    }
    // Codes: 401 for an HTTP or network failure or an empty body, 402 for a stall, 403 for local
    // or unacceptable media. A 404 gives "the ad media answered 404"; with no status, as on a
    // lookup failure, the network error text is used; an empty 200 body gives "answered 200".
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299 || m_received == 0) {
        fail(401, status ? QStringLiteral("the ad media answered %1").arg(status) : reply->errorString());
        return;
    }
    // The name is read before m_file is reset; commit moves the data into place, replacing any
    // older copy.
    const QString path = m_file->fileName();
    const bool committed = m_file->commit();
    m_file.reset();
    if (!committed) {
        fail(403, QStringLiteral("cannot write the ad cache"));
        return;
    }
    // The new file is kept even when it alone exceeds the capacity.
    evictBeyondCapacity(path);
    emit downloaded(path);
}

void AdMediaCache::fail(int errorCode, const QString &message)
{
    // Aborts first so no transfer state is left when listeners react to failed.
    abort();
    qCInfo(lcAdsdk) << "ad media:" << message;
    emit failed(errorCode, message);
}

void AdMediaCache::evictBeyondCapacity(const QString &keep)
{
    QFileInfoList files = QDir(m_directory).entryInfoList({QStringLiteral("*.media")}, QDir::Files);
    // Oldest modification time first, so the least recently used go first.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    qint64 total = 0;
    for (const QFileInfo &file : files)
        total += file.size();
    for (const QFileInfo &file : files) {
        // Stops once the total fits. Example: capacity 100, files 40 (oldest), 50 and 30: the
        // total is 120, removing 40 leaves 80, and the loop ends.
        if (total <= m_capacity)
            break;
        if (file.absoluteFilePath() == QFileInfo(keep).absoluteFilePath())
            continue;
        total -= file.size();
        QFile::remove(file.absoluteFilePath());
    }
}
