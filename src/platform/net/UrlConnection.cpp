/*
 * Runs one request on the shared manager and reports to a delegate: a status at most once, then
 * body chunks, then either a finish or one failure. start() sends the request and arms the
 * per-kind deadline. onRedirected vets each redirect hop, while onMetaData, onReadyRead and
 * onFinished all go through reportStatus, which also checks the declared length. m_done is the one
 * guard: once fail(), cancel() or a successful finish sets it, later reply signals and the timer
 * do nothing, so the delegate hears at most one ending. Transport outcomes are also passed to
 * Reachability.
 */
#include "platform/net/UrlConnection.h"

#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int kMaximumRedirects = 5;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // The default port follows the first URL's scheme. A scheme mismatch already fails the first
    // comparison.
    const int defaultPort = a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

bool isFollowedRedirect(int status)
{
    // 300 and 304 are not followed; they are reported as the answer's status.
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307
        || status == 308;
}
} // namespace

bool UrlRequest::carriesCredentials() const
{
    // A request body counts as carrying credentials, as a form post may.
    if (!httpBody.isEmpty())
        return true;
    for (const auto &header : headers) {
        for (const char *name : {"Authorization", "X-Api-Key", "Cookie"}) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    const QString address = url.toString();
    // An address that Log::redact would change counts as carrying credentials.
    return Log::redact(address) != address;
}

bool UrlConnection::mayFollowRedirect(const UrlRequest &request, const QUrl &from, const QUrl &to)
{
    // A hop from https to http is refused; a hop from http to https is allowed.
    const bool downgrade = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                           && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    // For example, a request with an Authorization header that is redirected to another host is
    // refused. The same request redirected to another path on the same scheme, host and port is
    // followed.
    return !downgrade && NetworkAccess::isWebAddress(to)
        && (!request.carriesCredentials() || sameOrigin(request.url, to));
}

UrlConnection::UrlConnection(const UrlRequest &request, UrlConnectionDelegate *delegate,
                             QObject *parent)
    : QObject(parent), m_request(request), m_delegate(delegate)
{
    m_deadline.setSingleShot(true);
    // The deadline covers the whole request, including redirects and the body, not just idle time.
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
}

UrlConnection::~UrlConnection()
{
    // Destroying a connection aborts its reply without telling the delegate.
    cancel();
}

void UrlConnection::start()
{
    if (!NetworkAccess::isWebAddress(m_request.url)) {
        // Report asynchronously like any other connection failure.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("unsupported URL")); });
        return;
    }
    QNetworkRequest req(m_request.url);
    // Under this policy, Qt waits for redirectAllowed() before following each hop.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaximumRedirects);
    if (m_request.preferCache)
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    for (const auto &h : m_request.headers)
        req.setRawHeader(h.first, h.second);
    // The form content type is added only when there is a body and the caller gave no
    // Content-Type.
    if (!m_request.httpBody.isEmpty() && !req.hasRawHeader("Content-Type"))
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded"));
    auto *nam = NetworkAccess::manager();
    m_reply = nam->sendCustomRequest(req, m_request.httpMethod, m_request.httpBody);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UrlConnection::onMetaData);
    connect(m_reply, &QNetworkReply::redirected, this, &UrlConnection::onRedirected);
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlConnection::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UrlConnection::onFinished);
    // The deadline comes from the request's kind, for example 30000 ms for a service answer.
    m_deadline.start(RequestLimits::forKind(m_request.kind).deadlineMs);
}

void UrlConnection::cancel()
{
    m_done = true;
    m_deadline.stop();
    if (m_reply) {
        // The reply is disconnected before abort(), so the finished signal that abort may emit
        // never reaches onFinished.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void UrlConnection::onRedirected(const QUrl &target)
{
    if (m_done || !m_reply)
        return;
    // This is the current hop's URL, so a relative target resolves against the latest hop, not the
    // first.
    const QUrl from = m_reply->url();
    const QUrl to = from.resolved(target);
    if (!mayFollowRedirect(m_request, from, to)) {
        qCInfo(lcNet).noquote() << "redirect refused:" << Log::redact(from.toString()) << "->"
                                << Log::redact(to.toString());
        fail(QStringLiteral("redirect refused"));
        return;
    }
    // Emitting this on the reply is what lets Qt follow the hop under UserVerifiedRedirectPolicy.
    emit m_reply->redirectAllowed();
}

void UrlConnection::onMetaData()
{
    reportStatus(false);
}

// Tells the delegate the status once, skipping a redirect that is being followed; a declared
// length beyond the cap fails at once. False when the connection is over.
bool UrlConnection::reportStatus(bool final)
{
    if (m_done || !m_reply)
        return false;
    if (m_responded)
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return true;
    // Headers of a redirect that is being followed are skipped. On the final call they are
    // reported, for example when the hop limit ended the chain on a 302.
    if (!final && isFollowedRedirect(status.toInt())
        && m_reply->hasRawHeader(QByteArrayLiteral("Location")))
        return true;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // The declared length is checked before any body reaches the delegate. For example, a picture
    // that declares 9 MiB fails against its 8 MiB cap.
    if (length.isValid() && length.toLongLong() > RequestLimits::forKind(m_request.kind).maxBodyBytes) {
        fail(QStringLiteral("answer too large"));
        return false;
    }
    m_responded = true;
    if (m_delegate)
        m_delegate->connectionDidReceiveResponse(this, status.toInt());
    // The delegate may have ended the connection inside its callback; in that case this returns
    // false.
    return !m_done;
}

void UrlConnection::onReadyRead()
{
    if (!reportStatus(false))
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // This counts the bytes actually received, which catches answers with no length or a false
    // one.
    if (m_received > RequestLimits::forKind(m_request.kind).maxBodyBytes) {
        fail(QStringLiteral("answer too large"));
        return;
    }
    if (!chunk.isEmpty() && m_delegate && !m_done)
        m_delegate->connectionDidReceiveData(this, chunk);
}

void UrlConnection::onFinished()
{
    if (m_done || !m_reply)
        return;
    // A local copy is kept because onReadyRead() may call fail(), which nulls m_reply.
    QNetworkReply *reply = m_reply;
    // Any body still buffered is drained before the outcome is decided.
    onReadyRead();
    if (m_done || !reportStatus(true))
        return;
    const bool httpAnswered =
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A status like 404 is the delegate's business; a transport error (refused, dropped,
    // timed out, even after the headers came) is a failed connection.
    const int error = int(reply->error());
    // QNetworkReply error codes below 200 are connection and proxy errors. For example, a 404
    // comes with an HTTP status and a code of 200 or more, so it goes on to the delegate, while a
    // refused connection fails here.
    if (error != QNetworkReply::NoError && (error < 200 || !httpAnswered)) {
        Reachability::sharedReachability().noteNetworkFailure();
        fail(reply->errorString());
        return;
    }
    // A connection reset mid-body can end without an error: the length tells.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A HEAD answer declares a length but carries no body. For example, length 1000 with 600
    // received fails with "answer cut short: 600 of 1000 bytes".
    if (length.isValid() && m_request.httpMethod != "HEAD" && m_received < length.toLongLong()) {
        fail(QStringLiteral("answer cut short: %1 of %2 bytes").arg(m_received).arg(length.toLongLong()));
        return;
    }
    // Reachability hears of the success before the delegate runs.
    Reachability::sharedReachability().noteNetworkSuccess();
    m_done = true;
    m_deadline.stop();
    // deleteLater is needed because this runs inside the reply's own finished signal.
    reply->deleteLater();
    m_reply = nullptr;
    if (m_delegate)
        m_delegate->connectionDidFinishLoading(this);
}

void UrlConnection::fail(const QString &error)
{
    // The deadline, the size cap, a redirect refusal and a transport error can each reach this;
    // only the first one is reported.
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_delegate)
        m_delegate->connectionDidFailWithError(this, error);
}
