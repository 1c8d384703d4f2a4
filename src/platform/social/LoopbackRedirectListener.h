#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// Waits for the one browser redirect that ends a login or a dialog in the system browser. It
// listens on 127.0.0.1 only (never on the machine's other interfaces), on a port the system
// picks, and serves a single request: the first complete request ends it, whatever it asked
// for, and from then on nothing listens. A request for the redirect path is answered with a
// short page and reported with its target; anything else gets 404 and is reported as stray.
class LoopbackRedirectListener : public QObject {
    Q_OBJECT
public:
    explicit LoopbackRedirectListener(const QString &path, QObject *parent = nullptr);
    ~LoopbackRedirectListener() override;

    bool listen();
    void close();
    bool isListening() const;
    // http://127.0.0.1:PORT/path while listening.
    QUrl redirectUri() const;
    // The page the browser shows after the redirect.
    void setPageText(const QString &text) { m_pageText = text; }

signals:
    // The request target as sent (path and query, still percent-encoded).
    void redirected(const QUrl &target);
    void strayRequest(const QString &reason);

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QString &text);

    QString m_path;
    QString m_pageText;
    QPointer<QTcpServer> m_server;
    quint16 m_port = 0;
    bool m_done = false;
};
