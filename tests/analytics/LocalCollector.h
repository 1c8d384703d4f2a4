/*
 * Serves as a loopback HTTP server for tests. accept() gives each socket its own buffer, and
 * parse() turns the buffered bytes into a Request once the headers and the Content-Length body are
 * complete. answer() then writes one reply and closes the connection. Tests read requests and set
 * status and hold directly between steps, and release() answers every socket held meanwhile.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>

// A tiny HTTP endpoint on loopback that records every request and answers with a chosen
// status. With hold set, requests are recorded but answered only on release(), which lets a
// test look at the client while a request is in flight.
class LocalCollector {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    QList<Request> requests;
    int status = 200;
    bool hold = false;

    LocalCollector()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    }

    // Listens on the given port, or on a free one; the port is kept after close().
    bool listen(quint16 port = 0)
    {
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        // Keeping the bound port lets a test call listen(port()) after close() and get back the
        // URL it already handed out.
        m_port = m_server.serverPort();
        return true;
    }
    void close() { m_server.close(); }
    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

    void release()
    {
        hold = false;
        // std::exchange empties m_held before any socket is answered, so the list starts clean for
        // the next round of holding.
        for (QTcpSocket *socket : std::exchange(m_held, {}))
            answer(socket);
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The buffer is shared with the readyRead lambda. It collects partial reads and is
            // cleared after each complete request.
            auto buffer = std::make_shared<QByteArray>();
            // Passing socket as the context object disconnects this lambda when the socket is
            // deleted.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (auto request = parse(*buffer)) {
                    buffer->clear();
                    requests.append(*request);
                    if (hold)
                        m_held.append(socket);
                    else
                        answer(socket);
                }
            });
            // Each socket deletes itself once either side disconnects, including after answer().
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static std::optional<Request> parse(const QByteArray &data)
    {
        // Returns nullopt until the blank line ending the headers arrives, and again until the
        // whole body has arrived. For example, with the blank line at offset 120 and
        // Content-Length 5, at least 120 + 4 + 5 = 129 bytes are needed.
        const qsizetype headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return std::nullopt;
        // Splitting on '\n' leaves '\r' at the end of each line; the trimmed() calls remove it.
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        Request r;
        r.method = requestLine.value(0);
        r.target = requestLine.value(1);
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // colon > 0 skips lines that have no header name.
            if (colon > 0)
                r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A request without Content-Length is treated as having an empty body.
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        if (data.size() < headerEnd + 4 + length)
            return std::nullopt;
        r.body = data.mid(headerEnd + 4, length);
        return r;
    }

    void answer(QTcpSocket *socket)
    {
        // Any 2xx status gets the JSON success body; 204 counts, while 500 gets "error".
        const QByteArray body = status / 100 == 2 ? R"({"status":"success"})" : "error";
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: "
                      + QByteArray::number(body.size())
                      + "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QTcpSocket *> m_held;
    quint16 m_port = 0;
};
