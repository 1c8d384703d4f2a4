/*
 * Wraps one UrlConnection as a queued GET. The connection's delegate calls collect the status and
 * body, and complete() runs at most one of the two callbacks. After that, finish() marks the
 * operation finished, drops both callbacks and emits done(), which a queue listens for. cancel()
 * aborts the connection and goes straight to finish(), so a cancelled operation runs no callback
 * but still emits done().
 */
#include "platform/net/HttpGetOperation.h"

HttpGetOperationPtr HttpGetOperation::create(const QUrl &url, RequestKind kind)
{
    // The deleter defers deletion to the event loop, so dropping the last pointer inside a
    // callback or a done() handler does not destroy the object while its own method is still on
    // the stack.
    return HttpGetOperationPtr(new HttpGetOperation(url, kind),
                               [](HttpGetOperation *op) { op->deleteLater(); });
}

HttpGetOperation::HttpGetOperation(const QUrl &url, RequestKind kind)
    : m_url(url), m_connection(UrlRequest{.url = url, .kind = kind}, this)
{
}

void HttpGetOperation::setCompletion(Success onSuccess, Failure onFailure)
{
    m_onSuccess = std::move(onSuccess);
    m_onFailure = std::move(onFailure);
}

void HttpGetOperation::start()
{
    // Only a ready, uncancelled operation starts; a second start, or a start after cancel, does
    // nothing.
    if (m_state != State::Ready || m_cancelled)
        return;
    m_state = State::Executing;
    m_connection.start();
}

void HttpGetOperation::cancel()
{
    if (m_cancelled || m_state == State::Finished)
        return;
    m_cancelled = true;
    m_connection.cancel();
    finish();
}

void HttpGetOperation::connectionDidReceiveResponse(UrlConnection *, int statusCode)
{
    m_status = statusCode;
}

void HttpGetOperation::connectionDidReceiveData(UrlConnection *, const QByteArray &data)
{
    m_body.append(data);
}

void HttpGetOperation::connectionDidFailWithError(UrlConnection *, const QString &error)
{
    // A failed operation keeps no partial body, so responseData() is empty afterwards.
    m_body.clear();
    complete(false, error);
}

void HttpGetOperation::connectionDidFinishLoading(UrlConnection *)
{
    // For example, 204 succeeds with an empty body, while 404 fails with the error "HTTP status
    // 404".
    const bool ok = m_status >= 200 && m_status < 300;
    complete(ok, ok ? QString() : QStringLiteral("HTTP status %1").arg(m_status));
}

void HttpGetOperation::complete(bool ok, const QString &error)
{
    if (m_cancelled)
        return;
    // The callback runs before the queue moves on, so it can still suspend or cancel the queue
    // before the next request goes out. It may also cancel this operation (then it is over).
    const Success onSuccess = m_onSuccess;
    const Failure onFailure = m_onFailure;
    if (ok && onSuccess)
        onSuccess(this, m_body);
    else if (!ok && onFailure)
        onFailure(this, error);
    // This is skipped when the callback cancelled the operation: cancel() has already finished it
    // and emitted done(), which must happen only once.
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
