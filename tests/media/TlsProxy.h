#pragma once

#include <QObject>
#include <QSslServer>
#include <QTemporaryDir>
#include <QUrl>

// An https front for a local http server, with a self-signed certificate made at start (by the
// openssl tool): what a server with a certificate nobody vouches for looks like to a client.
class TlsProxy : public QObject {
    Q_OBJECT
public:
    explicit TlsProxy(quint16 targetPort, QObject *parent = nullptr);

    bool start(QString *error);
    QUrl url(const QString &path) const;

private:
    void onConnection();

    quint16 m_targetPort;
    QSslServer m_server;
    QTemporaryDir m_dir;
};
