#pragma once

#include "FaultInjector.h"
#include "Reply.h"
#include "Request.h"

#include <QAbstractHttpServer>
#include <QPointer>

#include <functional>

class QTcpSocket;
class RequestLog;

// The HTTP server: logs each request, lets the dispatcher answer it, and writes the answer to
// the socket by hand, so that faults (delay, drop, truncation) and range answers are possible.
// Requests under the admin prefix are neither logged nor faulted.
class HttpFrontend : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Dispatch = std::function<Reply(const Request &)>;

    HttpFrontend(RequestLog &log, FaultInjector &faults, QString adminPrefix, Dispatch dispatch,
                 QObject *parent = nullptr);
    // JSON answers go out with non-ASCII characters escaped, as the real service sends them.
    void setAsciiJson(bool ascii) { m_asciiJson = ascii; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // How the answer leaves: whole, or half of the body and then closed, reset or held open.
    enum class Ending { Whole, HalfThenClose, HalfThenReset, HalfThenStall };

    static Request copyOf(const QHttpServerRequest &request);
    void applyFault(const Fault &fault, const Request &request, Reply &reply) const;
    static void write(QTcpSocket *socket, const Request &request, const Reply &reply, Ending ending);
    static void reset(QTcpSocket *socket);

    RequestLog &m_log;
    FaultInjector &m_faults;
    QString m_adminPrefix;
    Dispatch m_dispatch;
    bool m_asciiJson = true;
};
