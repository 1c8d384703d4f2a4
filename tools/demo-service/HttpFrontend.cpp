/*
 * Receives each HTTP request and copies it into a Request. Unless the path is under the admin
 * prefix, it logs the request and takes a matching fault. The dispatcher then builds the Reply,
 * and the status line, headers and body are written to the socket by hand. A fault first changes
 * the reply, then decides how the write ends: whole, half then closed or reset, half then held
 * open, or not written at all, optionally after a delay.
 */
#include "HttpFrontend.h"

#include "RequestLog.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("UNKNOWN");
    }
}
} // namespace

HttpFrontend::HttpFrontend(RequestLog &log, FaultInjector &faults, QString adminPrefix,
                           Dispatch dispatch, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_log(log)
    , m_faults(faults)
    , m_adminPrefix(std::move(adminPrefix))
    , m_dispatch(std::move(dispatch))
{
}

Request HttpFrontend::copyOf(const QHttpServerRequest &request)
{
    Request copy;
    copy.method = methodName(request.method());
    copy.url = request.url();
    // Header names are lower-cased so lookups such as "host", "range" or "connection" match
    // whatever case the client sent.
    for (const auto &[name, value] : request.headers())
        copy.headers.insert(name.toLower(), value);
    copy.body = request.body();
    copy.received = QDateTime::currentDateTimeUtc();
    return copy;
}

bool HttpFrontend::handleRequest(const QHttpServerRequest &serverRequest, QTcpSocket *socket)
{
    const Request request = copyOf(serverRequest);
    const bool admin = request.path().startsWith(m_adminPrefix);
    if (!admin)
        m_log.append(request);
    // Admin requests never take a fault, even when a fault's path prefix also covers them.
    const std::optional<Fault> fault = admin ? std::nullopt : m_faults.take(request.path());
    // The handler runs even when the answer is then lost, as with a real server.
    Reply reply = m_dispatch(request);
    // Escaping runs before the fault is applied, so a body set by a fault goes out exactly as
    // given.
    if (m_asciiJson && reply.contentType().startsWith("application/json"))
        reply.body = Reply::asciiJson(reply.body);
    if (!fault) {
        write(socket, request, reply, Ending::Whole);
        return true;
    }
    applyFault(*fault, request, reply);
    QPointer<QTcpSocket> guard(socket);
    // The lambda holds its own copies of request, reply and fault because, with a delay, it runs
    // after this method has returned.
    auto finish = [guard, request, reply, fault] {
        if (!guard)
            return;
        if (fault->drop && fault->reset)
            reset(guard);
        else if (fault->drop)
            guard->abort();
        else if (fault->stall)
            write(guard, request, reply, Ending::HalfThenStall);
        else if (fault->truncate)
            write(guard, request, reply, fault->reset ? Ending::HalfThenReset : Ending::HalfThenClose);
        else
            write(guard, request, reply, Ending::Whole);
    };
    // The socket is the timer's context, so the callback is dropped if the socket is destroyed
    // first.
    if (fault->delayMs > 0)
        QTimer::singleShot(fault->delayMs, socket, finish);
    else
        finish();
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    write(socket, copyOf(request), Reply::fail(404, QStringLiteral("No such resource")),
          Ending::Whole);
}

void HttpFrontend::applyFault(const Fault &fault, const Request &request, Reply &reply) const
{
    if (fault.status != 0)
        reply.status = fault.status;
    if (fault.replaceBody)
        reply.body = fault.body;
    // Runs after replaceBody, so when both are set the body becomes bodyBytes spaces.
    if (fault.bodyBytes >= 0)
        reply.body = QByteArray(fault.bodyBytes, ' ');
    if (fault.redirect.isEmpty())
        return;
    const QByteArray host = request.header("host");
    QUrl origin(QStringLiteral("http://") + QString::fromLatin1(host.isEmpty() ? "127.0.0.1" : host));
    if (fault.redirect == QLatin1String("other"))
        origin.setHost(origin.host() == QLatin1String("localhost") ? QStringLiteral("127.0.0.1")
                                                                    : QStringLiteral("localhost"));
    const bool samePath = fault.redirect == QLatin1String("self") || fault.redirect == QLatin1String("other");
    const QUrl target = samePath ? QUrl(origin.toString() + request.target())
                                 : origin.resolved(QUrl(fault.redirect));
    // The redirect replaces the whole reply, so any status or body set above is discarded.
    reply = Reply::redirect(target.toString());
    reply.status = 307;
}

void HttpFrontend::reset(QTcpSocket *socket)
{
    // SO_LINGER switched on with a zero timeout makes the following close send a RST instead of a
    // FIN.
    const linger immediate{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
    socket->abort();
}

void HttpFrontend::write(QTcpSocket *socket, const Request &request, const Reply &reply,
                         Ending ending)
{
    const bool close = request.header("connection").compare("close", Qt::CaseInsensitive) == 0;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                      + Reply::reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // Always announces the full body size, even when only half is sent; that mismatch is what a
    // truncated or stalled answer looks like to the client.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);
    if (reply.stall) {
        socket->write(reply.body.left(reply.body.size() / 2));
        return;
    }
    // HEAD answers keep the body's Content-Length but send none of the body.
    if (request.method != QLatin1String("HEAD"))
        socket->write(ending == Ending::Whole ? reply.body : reply.body.left(reply.body.size() / 2));
    if (ending == Ending::HalfThenReset) {
        socket->flush();
        reset(socket);
    } else if (close || ending == Ending::HalfThenClose) {
        socket->disconnectFromHost();
    }
}
