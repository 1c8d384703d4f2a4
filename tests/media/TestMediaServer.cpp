/*
 * Serves files under a root directory over loopback HTTP/1.1, with per-path holds, failures and
 * aliases set by the test. Each accepted socket feeds onReadable, which buffers bytes until a
 * blank line ends a header, counts and announces the path, then parks the request while its path
 * is held or passes it to answer. answer picks a failure status, a 404, the whole file or one byte
 * range, and reply writes it; the socket stays open for further requests.
 */
#include "TestMediaServer.h"

#include <QFile>
#include <QRegularExpression>

namespace {
QByteArray contentType(const QString &path)
{
    if (path.endsWith(QLatin1String(".mp4")))
        return "video/mp4";
    if (path.endsWith(QLatin1String(".ts")))
        return "video/mp2t";
    return "application/vnd.apple.mpegurl";
}

QByteArray statusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    default: return "Error";
    }
}
} // namespace

TestMediaServer::TestMediaServer(const QString &root, QObject *parent)
    : QObject(parent)
    , m_root(root)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestMediaServer::onConnection);
}

TestMediaServer::~TestMediaServer()
{
    // The connections go first, while the state their handlers touch is still there.
    m_server.close();
    qDeleteAll(m_server.findChildren<QTcpSocket *>());
}

bool TestMediaServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl TestMediaServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void TestMediaServer::hold(const QString &path)
{
    m_held.insert(path);
}

void TestMediaServer::release(const QString &path)
{
    m_held.remove(path);
    // Every parked request is replayed, whatever its path, and the list is emptied; a socket
    // closed while parked reads as null through its QPointer and is skipped.
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending &p : pending) {
        if (p.socket)
            answer(p.socket, p.request);
    }
}

void TestMediaServer::fail(const QString &path, int status)
{
    m_failures.insert(path, status);
}

void TestMediaServer::alias(const QString &path, const QString &target)
{
    m_aliases.insert(path, target);
}

void TestMediaServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestMediaServer::onReadable(QTcpSocket *socket)
{
    // Bytes collect per socket because a header can arrive split across reads, and one read can
    // hold several requests, taken one per pass of the loop.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray request = buffer.left(end);
        buffer.remove(0, end + 4);
        // The path is the second space-separated field with the query dropped: 'GET /seg2.ts?x=1
        // HTTP/1.1' gives /seg2.ts.
        const QString path = QString::fromLatin1(request.split(' ').value(1)).section('?', 0, 0);
        m_requests[path] += 1;
        emit requested(path);
        if (m_held.contains(path))
            m_pending.append({socket, request});
        else
            answer(socket, request);
    }
}

void TestMediaServer::answer(QTcpSocket *socket, const QByteArray &request)
{
    const QString path = QString::fromLatin1(request.split(' ').value(1)).section('?', 0, 0);
    if (m_failures.contains(path))
        return reply(socket, m_failures.value(path), "failed\n");
    // The alias picks the file, and the leading slash is dropped to make it relative to the root;
    // the content type still follows the requested path.
    QFile file(m_root.filePath(m_aliases.value(path, path).mid(1)));
    if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly))
        return reply(socket, 404, "not found\n");
    const QByteArray data = file.readAll();
    const QList<QByteArray> type = {"Content-Type: " + contentType(path), "Accept-Ranges: bytes"};

    static const QRegularExpression range(QStringLiteral("\\r\\nrange: *bytes=(\\d+)-(\\d*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto match = range.match(QString::fromLatin1(request));
    if (!match.hasMatch())
        return reply(socket, 200, data, type);
    const qsizetype first = match.captured(1).toLongLong();
    // An open end runs to the last byte and a far end is clamped: for a 1000-byte file,
    // bytes=900-5000 serves bytes 900 to 999.
    const qsizetype last = match.captured(2).isEmpty()
        ? data.size() - 1
        : qMin<qsizetype>(match.captured(2).toLongLong(), data.size() - 1);
    // A start at or past the end of the data, or after the end of the range, gets 416 with the
    // total size.
    if (first >= data.size() || first > last)
        return reply(socket, 416, {}, {"Content-Range: bytes */" + QByteArray::number(data.size())});
    reply(socket, 206, data.mid(first, last - first + 1),
          type + QList<QByteArray>{"Content-Range: bytes " + QByteArray::number(first) + '-'
                                   + QByteArray::number(last) + '/'
                                   + QByteArray::number(data.size())});
}

void TestMediaServer::reply(QTcpSocket *socket, int status, const QByteArray &body,
                            const QList<QByteArray> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) + "\r\n";
    for (const QByteArray &header : headers)
        head += header + "\r\n";
    // Content-Length is sent on every reply, empty bodies included, so a client on a kept-alive
    // socket can tell where each reply ends.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head + body);
}
