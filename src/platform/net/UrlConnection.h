#pragma once

#include "platform/net/RequestLimits.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkReply;
class UrlConnection;

// A URL, a method and an optional body. An invalid URL, or one that is not http or https, makes
// the connection fail at start. The kind sets the body cap and the overall deadline.
struct UrlRequest {
    QUrl url;
    QByteArray httpMethod = "GET";
    QByteArray httpBody;
    QList<QPair<QByteArray, QByteArray>> headers;
    RequestKind kind = RequestKind::ServiceAnswer;
    bool preferCache = false; // answer from the disk cache when it holds the URL

    // A body, a credential header or a secret in the address: such a request is never sent on
    // to another origin by a redirect.
    bool carriesCredentials() const;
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
// Any final HTTP status counts as a response (a followed redirect is not one). Transport errors
// fail, and so do an answer shorter than its Content-Length, a body beyond the kind's cap, the
// kind's deadline passing, and a redirect that would downgrade https to http or carry
// credentials to another origin.
class UrlConnection : public QObject {
    Q_OBJECT
public:
    UrlConnection(const UrlRequest &request, UrlConnectionDelegate *delegate,
                  QObject *parent = nullptr);
    ~UrlConnection() override;

    void start();
    void cancel(); // no further callbacks
    const UrlRequest &request() const { return m_request; }

    // A redirect goes to a web address, never from https to http, and for a request that
    // carries credentials only within its origin (scheme, host and port).
    static bool mayFollowRedirect(const UrlRequest &request, const QUrl &from, const QUrl &to);

private:
    void onMetaData();
    void onRedirected(const QUrl &target);
    bool reportStatus(bool final);
    void onReadyRead();
    void onFinished();
    void fail(const QString &error);

    UrlRequest m_request;
    UrlConnectionDelegate *m_delegate;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    qint64 m_received = 0;
    bool m_responded = false;
    bool m_done = false;
};
