#pragma once

#include "platform/cast/CastEnvelope.h"
#include "platform/cast/CastFrame.h"

#include <QObject>
#include <QPointer>

class QSslSocket;

// One TLS stream carrying Cast messages, for either end: a sender opens it to a receiver, the
// receiver emulator wraps the sockets it accepts. A stream that breaks the framing is closed.
class CastSocket : public QObject {
    Q_OBJECT
public:
    // Receiver side: takes over an accepted socket.
    explicit CastSocket(QSslSocket *socket, QObject *parent = nullptr);
    // Sender side: opens a TLS connection to host:port.
    static CastSocket *connectTo(const QString &host, quint16 port, QObject *parent = nullptr);
    ~CastSocket() override;

    bool isOpen() const;
    // True when the message was written to a live, encrypted connection.
    bool send(const CastEnvelope &message);
    // Writes bytes as they are; for fault injection only.
    bool sendRaw(const QByteArray &bytes);
    // Sends what is queued, then closes; no closed() signal follows.
    void close();
    // Drops the connection at once and reports closed(reason).
    void abort(const QString &reason);
    QString peer() const;

signals:
    void opened();
    void messageReceived(const CastEnvelope &message);
    void closed(const QString &reason);

private:
    void readFrames();
    void shutDown(const QString &reason);

    QPointer<QSslSocket> m_socket;
    CastFrameReader m_reader;
    bool m_closed = false;
};
