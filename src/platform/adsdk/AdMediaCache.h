#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QSaveFile;

// Ad media on disk: one file per address in a directory of its own, at most `capacity` bytes
// in all (the least recently used files go first). A download that would not fit, or whose
// answer is not media (an HTML or text page), fails instead of being kept.
class AdMediaCache : public QObject {
    Q_OBJECT
public:
    // A download that receives nothing for this long gives up.
    static constexpr int kStallTimeoutMs = 10000;

    AdMediaCache(const QString &directory, qint64 capacityBytes, QObject *parent = nullptr);
    ~AdMediaCache() override;

    qint64 capacity() const { return m_capacity; }
    void setCapacity(qint64 bytes);
    QString directory() const { return m_directory; }

    // The complete file of this address (marked as just used), or empty.
    QString cachedPath(const QUrl &address);

    // One download at a time: a new one replaces (silently) the one running.
    void download(const QUrl &address);
    void abort();
    bool isDownloading() const { return !m_reply.isNull(); }

signals:
    void firstBytesReceived();
    void downloaded(const QString &path);
    // errorCode: VAST error code (401 not found, 402 timeout, 403 not media or too large).
    void failed(int errorCode, const QString &message);

private:
    QString pathFor(const QUrl &address) const;
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(int errorCode, const QString &message);
    void evictBeyondCapacity(const QString &keep);

    QString m_directory;
    qint64 m_capacity;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_received = 0;
    bool m_announced = false;
};
