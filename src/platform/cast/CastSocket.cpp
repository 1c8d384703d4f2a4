/*
 * Wraps a QSslSocket as a stream of Cast envelopes. The socket's encrypted, readyRead,
 * disconnected and error signals drive opened(), decoding into messageReceived(), and one
 * closed(reason). m_closed guards every exit, so close() and shutDown() each act at most once.
 * close() lets queued bytes drain and emits nothing, while shutDown() aborts and reports. The
 * socket is a child of this object until close() hands it off to delete itself.
 */
#include "platform/cast/CastSocket.h"

#include "platform/foundation/Log.h"

#include <QSslSocket>
#include <QTimer>

CastSocket::CastSocket(QSslSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    // Reparenting ties the socket's lifetime to this wrapper, unless close() detaches it first.
    socket->setParent(this);
    connect(socket, &QSslSocket::encrypted, this, &CastSocket::opened);
    connect(socket, &QSslSocket::readyRead, this, &CastSocket::readFrames);
    connect(socket, &QSslSocket::disconnected, this, [this] { shutDown(QStringLiteral("connection closed")); });
    connect(socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        shutDown(m_socket ? m_socket->errorString() : QStringLiteral("socket error"));
    });
}

CastSocket *CastSocket::connectTo(const QString &host, quint16 port, QObject *parent)
{
    auto *socket = new QSslSocket;
    // Receivers present self-signed device certificates that are rotated often and chain to
    // no CA a desktop trusts, so the chain cannot be verified; every Cast sender accepts them.
    // This is the only place in the application that relaxes TLS verification.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    auto *cast = new CastSocket(socket, parent);
    socket->connectToHostEncrypted(host, port);
    return cast;
}

CastSocket::~CastSocket()
{
    m_closed = true; // no signal from a dying object
}

bool CastSocket::isOpen() const
{
    return !m_closed && m_socket && m_socket->isEncrypted()
           && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool CastSocket::send(const CastEnvelope &message)
{
    return sendRaw(CastFrame::encode(message));
}

bool CastSocket::sendRaw(const QByteArray &bytes)
{
    if (!isOpen())
        return false;
    // A short write counts as a failure.
    return m_socket->write(bytes) == bytes.size();
}

void CastSocket::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (!m_socket)
        return;
    // The socket outlives this object until its queued bytes are out.
    QSslSocket *socket = m_socket;
    // Detaching the signals first keeps the coming disconnect from reaching shutDown() and
    // emitting closed().
    socket->disconnect(this);
    socket->setParent(nullptr);
    m_socket = nullptr;
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is deleted on disconnect or after 2 s, whichever comes first, in case the peer
    // never completes the close.
    QTimer::singleShot(2000, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

void CastSocket::abort(const QString &reason)
{
    shutDown(reason);
}

QString CastSocket::peer() const
{
    return m_socket ? QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort())
                    : QString();
}

void CastSocket::readFrames()
{
    if (!m_socket)
        return;
    m_reader.append(m_socket->readAll());
    // A slot connected to messageReceived may delete or close this object; the guard ends the loop
    // when that happens.
    QPointer<CastSocket> alive(this);
    for (;;) {
        CastEnvelope message;
        switch (m_reader.next(message)) {
        case CastFrameReader::Status::NeedMore:
            return;
        case CastFrameReader::Status::Skipped:
            // More frames may already be buffered, so the loop goes on.
            qCDebug(lcCast) << "skipped a message without a JSON object from" << peer();
            continue;
        case CastFrameReader::Status::Broken:
            qCWarning(lcCast) << "dropping" << peer() << ":" << m_reader.error();
            shutDown(m_reader.error());
            return;
        case CastFrameReader::Status::Message:
            emit messageReceived(message);
            if (!alive || m_closed)
                return;
            continue;
        }
    }
}

void CastSocket::shutDown(const QString &reason)
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_socket) {
        m_socket->disconnect(this);
        // Signals are detached before abort(), so its disconnected signal does not re-enter here.
        // abort() drops pending writes.
        m_socket->abort();
    }
    emit closed(reason);
}
