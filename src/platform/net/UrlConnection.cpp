#include "platform/net/UrlConnection.h"

#include "platform/net/NetworkAccess.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

UrlConnection::UrlConnection(const UrlRequest &request, UrlConnectionDelegate *delegate,
                             QObject *parent)
    : QObject(parent), m_request(request), m_delegate(delegate)
{
}

UrlConnection::~UrlConnection()
{
    cancel();
}

void UrlConnection::start()
{
    if (!m_request.url.isValid() || m_request.url.scheme().isEmpty()) {
        // Report asynchronously like any other connection failure.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("unsupported URL")); });
        return;
    }
    QNetworkRequest req(m_request.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &h : m_request.headers)
        req.setRawHeader(h.first, h.second);
    if (!m_request.httpBody.isEmpty() && !req.hasRawHeader("Content-Type"))
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded"));
    auto *nam = NetworkAccess::manager();
    m_reply = nam->sendCustomRequest(req, m_request.httpMethod, m_request.httpBody);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UrlConnection::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlConnection::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UrlConnection::onFinished);
}

void UrlConnection::cancel()
{
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void UrlConnection::onMetaData()
{
    if (m_done || m_responded || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_responded = true;
    if (m_delegate)
        m_delegate->connectionDidReceiveResponse(this, status.toInt());
}

void UrlConnection::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    onMetaData();
    const QByteArray chunk = m_reply->readAll();
    if (!chunk.isEmpty() && m_delegate && !m_done)
        m_delegate->connectionDidReceiveData(this, chunk);
}

void UrlConnection::onFinished()
{
    if (m_done || !m_reply)
        return;
    QNetworkReply *reply = m_reply;
    onReadyRead();
    if (m_done)
        return;
    const bool httpAnswered =
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A status like 404 is the delegate's business; a transport error (refused, dropped,
    // timed out, even after the headers came) is a failed connection.
    const int error = int(reply->error());
    if (error != QNetworkReply::NoError && (error < 200 || !httpAnswered)) {
        fail(reply->errorString());
        return;
    }
    m_done = true;
    reply->deleteLater();
    m_reply = nullptr;
    if (m_delegate)
        m_delegate->connectionDidFinishLoading(this);
}

void UrlConnection::fail(const QString &error)
{
    if (m_done)
        return;
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_delegate)
        m_delegate->connectionDidFailWithError(this, error);
}
