#include "platform/net/HttpGetOperation.h"

#include "platform/net/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

HttpGetOperationPtr HttpGetOperation::create(const QUrl &url)
{
    return HttpGetOperationPtr(new HttpGetOperation(url),
                               [](HttpGetOperation *op) { op->deleteLater(); });
}

HttpGetOperation::HttpGetOperation(const QUrl &url) : m_url(url) {}

void HttpGetOperation::setCompletion(Success onSuccess, Failure onFailure)
{
    m_onSuccess = std::move(onSuccess);
    m_onFailure = std::move(onFailure);
}

void HttpGetOperation::start()
{
    if (m_state != State::Ready || m_cancelled)
        return;
    m_state = State::Executing;
    if (!m_url.isValid() || m_url.scheme().isEmpty()) {
        // Fail asynchronously, like any network failure.
        QTimer::singleShot(0, this, [this] {
            if (m_cancelled)
                return;
            const Failure onFailure = m_onFailure;
            if (onFailure)
                onFailure(this, QStringLiteral("unsupported URL"));
            if (m_state != State::Finished)
                finish();
        });
        return;
    }
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = NetworkAccess::manager()->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &HttpGetOperation::onFinished);
}

void HttpGetOperation::cancel()
{
    if (m_cancelled || m_state == State::Finished)
        return;
    m_cancelled = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    finish();
}

void HttpGetOperation::onFinished()
{
    if (m_cancelled || !m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_body = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError && m_status >= 200 && m_status < 300;
    const QString error = ok ? QString()
                             : (m_status ? QStringLiteral("HTTP status %1").arg(m_status)
                                         : reply->errorString());
    // The callback runs before the queue moves on, so it can still suspend or cancel the queue
    // before the next request goes out. It may also cancel this operation (then it is over).
    const Success onSuccess = m_onSuccess;
    const Failure onFailure = m_onFailure;
    if (ok && onSuccess)
        onSuccess(this, m_body);
    else if (!ok && onFailure)
        onFailure(this, error);
    if (m_state != State::Finished)
        finish();
}

void HttpGetOperation::finish()
{
    m_state = State::Finished;
    m_onSuccess = {};
    m_onFailure = {};
    emit done();
}
