/*
 * Serves one HTTP request on 127.0.0.1. listen() opens a server on a port the system picks,
 * accept() adopts each incoming socket, and read() waits on each socket until a whole request head
 * has arrived. The first complete head sets m_done, gets a page through answer(), closes the
 * server and is reported as redirected or as stray. Any socket that sends data after that is
 * aborted.
 */
#include "platform/social/LoopbackRedirectListener.h"

#include "platform/foundation/Log.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Cap on the bytes peeked for one request head. A socket holding more than this without a complete
// head is aborted rather than buffered further.
constexpr qsizetype kMaxRequestHead = 16 * 1024;
}

LoopbackRedirectListener::LoopbackRedirectListener(const QString &path, QObject *parent)
    : QObject(parent),
      m_path(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path),
      m_pageText(QStringLiteral("You can close this window and return to the application."))
{
}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::listen()
{
    // Calling listen() again drops any previous server first and clears m_done, so the same
    // listener can serve one more request.
    close();
    m_done = false;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackRedirectListener::accept);
    // Port 0 lets the system choose a free port, which m_port then keeps for redirectUri().
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(lcSocial) << "loopback listener: cannot listen on 127.0.0.1:" << m_server->errorString();
        close();
        return false;
    }
    m_port = m_server->serverPort();
    return true;
}

void LoopbackRedirectListener::close()
{
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
    }
    m_server = nullptr;
}

bool LoopbackRedirectListener::isListening() const
{
    return m_server && m_server->isListening();
}

QUrl LoopbackRedirectListener::redirectUri() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // m_port is not reset by close(), so this address stays the last one listened on until the
    // next listen().
    url.setPort(m_port);
    url.setPath(m_path);
    return url;
}

void LoopbackRedirectListener::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        socket->setParent(this); // outlives the server, which goes once a request is served
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void LoopbackRedirectListener::read(QTcpSocket *socket)
{
    if (m_done) {
        socket->abort();
        return;
    }
    // No head is examined before a first full line has arrived; until then only the byte count is
    // held against the cap.
    if (!socket->canReadLine() || socket->bytesAvailable() < 4) {
        if (socket->bytesAvailable() > kMaxRequestHead)
            socket->abort();
        return;
    }
    // peek leaves the bytes in the socket, so an incomplete head is seen again in full on the next
    // readyRead.
    const QByteArray head = socket->peek(kMaxRequestHead);
    if (!head.contains("\r\n\r\n") && !head.contains("\n\n")) {
        if (head.size() >= kMaxRequestHead)
            socket->abort();
        return;
    }
    // The first line is split on spaces: "GET /dialog-done?x=1 HTTP/1.1" gives three parts, with
    // the target second. Any other count gives an invalid URL and so a 404.
    const QList<QByteArray> requestLine = head.left(head.indexOf('\n')).trimmed().split(' ');
    socket->readAll();
    // From here the request counts as served whatever it asked for, so a second request, even on
    // another socket, is aborted.
    m_done = true;
    const QUrl target = requestLine.size() == 3 ? QUrl::fromEncoded(requestLine.at(1), QUrl::StrictMode)
                                                 : QUrl();
    // Method, validity and exact path must all match. The query is not checked here and reaches
    // the receiver of redirected as sent.
    if (requestLine.value(0) != "GET" || !target.isValid() || target.path() != m_path) {
        answer(socket, 404, QStringLiteral("Not found"));
        // The server is closed before the signal goes out, so a receiver that deletes or reopens
        // the listener finds no server still running.
        close();
        emit strayRequest(QStringLiteral("unexpected request for %1").arg(target.path()));
        return;
    }
    answer(socket, 200, m_pageText);
    close();
    emit redirected(target);
}

void LoopbackRedirectListener::answer(QTcpSocket *socket, int status, const QString &text)
{
    // The text is HTML-escaped, so a page text containing < or & shows as written.
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>"
                            + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                  + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(page.size())
                  + "\r\n\r\n" + page);
    // The answer must reach the browser even when the listener goes at once: the socket leaves
    // once it has flushed and closed (or after a few seconds at most).
    socket->setParent(nullptr);
    // The socket is the timer's context, so the abort is dropped when the socket has already been
    // deleted after disconnecting.
    QTimer::singleShot(5000, socket, &QTcpSocket::abort);
    socket->disconnectFromHost();
}
