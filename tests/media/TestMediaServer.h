#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A small HTTP/1.1 file server on loopback for the player tests: keep-alive, byte ranges, and
// per-path faults: a held path answers only when released, a failed path answers a status.
class TestMediaServer : public QObject {
    Q_OBJECT
public:
    explicit TestMediaServer(const QString &root, QObject *parent = nullptr);
    ~TestMediaServer() override;

    bool listen();
    QUrl url(const QString &path) const;

    void hold(const QString &path);
    void release(const QString &path);
    void fail(const QString &path, int status);
    // Serves `path` with the file that `target` names.
    void alias(const QString &path, const QString &target);
    int requestCount(const QString &path) const { return m_requests.value(path); }

signals:
    void requested(const QString &path);

private:
    struct Pending {
        QPointer<QTcpSocket> socket;
        QByteArray request;
    };

    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &request);
    void reply(QTcpSocket *socket, int status, const QByteArray &body,
               const QList<QByteArray> &headers = {});

    QTcpServer m_server;
    QDir m_root;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QSet<QString> m_held;
    QList<Pending> m_pending;
    QHash<QString, int> m_failures;
    QHash<QString, QString> m_aliases;
    QHash<QString, int> m_requests;
};
