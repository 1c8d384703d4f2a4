#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;
class UrlConnection;

// A URL, a method and an optional body. An invalid URL makes the connection fail at start.
struct UrlRequest {
    QUrl url;
    QByteArray httpMethod = "GET";
    QByteArray httpBody;
    QList<QPair<QByteArray, QByteArray>> headers;
};

class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(UrlConnection *, int statusCode) { Q_UNUSED(statusCode) }
    virtual void connectionDidReceiveData(UrlConnection *, const QByteArray &) {}
    virtual void connectionDidFailWithError(UrlConnection *, const QString &error) { Q_UNUSED(error) }
    virtual void connectionDidFinishLoading(UrlConnection *) {}
};

// A delegate-style HTTP connection on the shared QNetworkAccessManager. Callbacks arrive on the
// main thread in order: response, data (zero or more), then finish or fail, exactly once.
// Any HTTP status counts as a response; only transport errors fail.
class UrlConnection : public QObject {
    Q_OBJECT
public:
    UrlConnection(const UrlRequest &request, UrlConnectionDelegate *delegate,
                  QObject *parent = nullptr);
    ~UrlConnection() override;

    void start();
    void cancel(); // no further callbacks
    const UrlRequest &request() const { return m_request; }

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(const QString &error);

    UrlRequest m_request;
    UrlConnectionDelegate *m_delegate;
    QPointer<QNetworkReply> m_reply;
    bool m_responded = false;
    bool m_done = false;
};
