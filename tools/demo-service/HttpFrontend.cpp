#include "HttpFrontend.h"

#include "RequestLog.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <QTimer>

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
    const std::optional<Fault> fault = admin ? std::nullopt : m_faults.take(request.path());
    // The handler runs even when the answer is then lost, as with a real server.
    Reply reply = m_dispatch(request);
    if (m_asciiJson && reply.contentType().startsWith("application/json"))
        reply.body = Reply::asciiJson(reply.body);
    if (!fault) {
        write(socket, request, reply, false);
        return true;
    }
    applyFault(*fault, reply);
    QPointer<QTcpSocket> guard(socket);
    auto finish = [guard, request, reply, fault] {
        if (!guard)
            return;
        if (fault->drop)
            guard->abort();
        else
            write(guard, request, reply, fault->truncate);
    };
    if (fault->delayMs > 0)
        QTimer::singleShot(fault->delayMs, socket, finish);
    else
        finish();
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    write(socket, copyOf(request), Reply::fail(404, QStringLiteral("No such resource")), false);
}

void HttpFrontend::applyFault(const Fault &fault, Reply &reply)
{
    if (fault.status != 0)
        reply.status = fault.status;
    if (fault.replaceBody)
        reply.body = fault.body;
}

void HttpFrontend::write(QTcpSocket *socket, const Request &request, const Reply &reply,
                         bool truncate)
{
    const bool close = request.header("connection").compare("close", Qt::CaseInsensitive) == 0;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                      + Reply::reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);
    if (reply.stall) {
        socket->write(reply.body.left(reply.body.size() / 2));
        return;
    }
    if (request.method != QLatin1String("HEAD"))
        socket->write(truncate ? reply.body.left(reply.body.size() / 2) : reply.body);
    if (close || truncate)
        socket->disconnectFromHost();
}
