#pragma once

#include "platform/adsdk/VastAd.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

// Fetches an ad document and follows its Wrapper chain (at most kMaxWrappers wrappers, no
// address twice) to the InLine ad, whose tracking then carries that of every wrapper. Each
// document has kDocumentTimeoutMs to arrive and may be at most kMaxDocumentBytes long.
class VastLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxWrappers = 5;
    static constexpr int kDocumentTimeoutMs = 4000;
    static constexpr qint64 kMaxDocumentBytes = 512 * 1024;

    struct Outcome {
        enum class Kind { Ad, NoAd, Error } kind = Kind::Error;
        VastAd ad;            // Ad: the merged ad; otherwise the tracking gathered so far
        int errorCode = 0;    // VAST error code, for Error (and NoAd after wrappers)
        QString message;
    };

    explicit VastLoader(QObject *parent = nullptr);
    ~VastLoader() override;

    // Starts over; an earlier load is dropped without a word.
    void load(const QUrl &address);
    void abort();
    bool isLoading() const { return !m_reply.isNull(); }

signals:
    void documentReceived(); // the first document of the chain arrived
    void finished(const VastLoader::Outcome &outcome);

private:
    void fetch(const QUrl &address);
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void handleDocument(const QByteArray &body);
    void finish(Outcome::Kind kind, int errorCode, const QString &message);

    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QSet<QUrl> m_visited;
    VastAd m_gathered; // tracking of the wrappers seen so far
    int m_wrappers = 0;
    bool m_firstReceived = false;
};
