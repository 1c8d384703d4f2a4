/*
 * Sends one request to the analytics collector as an upload and reports through a callback whether
 * it was delivered with a 2xx status. send() creates the object and starts its connection. The
 * response status is stored, and a failure or the end of loading both lead to finish(), which
 * schedules the object's deletion and then calls the callback.
 */
#include "platform/analytics/CollectorPost.h"

#include "platform/foundation/Log.h"

CollectorPost *CollectorPost::send(const UrlRequest &request, Done done, QObject *parent)
{
    auto *post = new CollectorPost(request, std::move(done), parent);
    post->m_connection.start();
    return post;
}

CollectorPost::CollectorPost(const UrlRequest &request, Done done, QObject *parent)
    : QObject(parent), m_connection(withUploadLimits(request), this), m_done(std::move(done))
{
}

UrlRequest CollectorPost::withUploadLimits(UrlRequest request)
{
    request.kind = RequestKind::Upload;
    return request;
}

void CollectorPost::connectionDidReceiveResponse(UrlConnection *, int statusCode)
{
    m_status = statusCode;
}

void CollectorPost::connectionDidFailWithError(UrlConnection *connection, const QString &error)
{
    qCDebug(lcAnalytics) << "collector post failed:" << Log::redact(connection->request().url.toString())
                        << error;
    finish(false);
}

void CollectorPost::connectionDidFinishLoading(UrlConnection *connection)
{
    const bool delivered = m_status >= 200 && m_status < 300;
    if (!delivered)
        qCDebug(lcAnalytics) << "collector post answered" << m_status << "by"
                            << Log::redact(connection->request().url.toString());
    finish(delivered);
}

void CollectorPost::finish(bool delivered)
{
    // The callback is taken out before deleteLater(); deletion waits for the event loop, so the
    // object is still alive while done runs.
    const Done done = std::move(m_done);
    deleteLater();
    if (done)
        done(delivered);
}
