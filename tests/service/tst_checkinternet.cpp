#include "platform/net/Reachability.h"
#include "platform/net/UrlConnection.h"
#include "service/VelNetworkManager.h"
#include "support/RecordingAlertPresenter.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Answers every request with an empty 204.
class TinyHttpPeer : public QObject {
public:
    TinyHttpPeer()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        });
    }
    QTcpServer server;
};

// Listens but never completes a handshake: its one-place accept queue is kept full.
class SilentPeer {
public:
    ~SilentPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listen()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        port = ntohs(address.sin_port);
        m_filler.connectToHost(QHostAddress::LocalHost, port);
        return m_filler.waitForConnected(5000);
    }
    quint16 port = 0;

private:
    int m_fd = -1;
    QTcpSocket m_filler;
};

// Runs one GET to the end; true when it finished (any status).
bool fetch(quint16 port)
{
    struct Done : UrlConnectionDelegate {
        bool over = false, finished = false;
        void connectionDidFinishLoading(UrlConnection *) override { over = finished = true; }
        void connectionDidFailWithError(UrlConnection *, const QString &) override { over = true; }
    } done;
    UrlConnection connection({.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))}, &done);
    connection.start();
    if (!QTest::qWaitFor([&] { return done.over; }, 10000))
        return false;
    return done.finished;
}
} // namespace

// The reachability check answers at once from a fresh state: the user interface never waits
// for a probe, a network that comes back (or goes away) counts at once, and a "no" is probed
// again until the network is back.
class TstCheckInternet : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        auto &r = Reachability::sharedReachability();
        r.setUsesSystemState(false);
        r.setStaleAfterMs(60000); // only events refresh the state unless a test says otherwise
    }

    void unknownStateNeverWaits()
    {
        auto &r = Reachability::sharedReachability();
        RecordingAlertPresenter alerts;
        SilentPeer peer;
        QVERIFY(peer.listen());
        r.setHost(QStringLiteral("127.0.0.1:%1").arg(peer.port));
        QSignalSpy probed(&r, &Reachability::probeFinished);

        // Nothing known and the host does not answer: the request may go ahead, its own
        // failure path speaks if the network is gone.
        QElapsedTimer clock;
        clock.start();
        const bool answer = VelNetworkManager::checkInternet();
        QVERIFY2(clock.elapsed() < 200, qPrintable(QStringLiteral("waited %1 ms").arg(clock.elapsed())));
        QVERIFY(answer);
        QVERIFY(alerts.shown.isEmpty());

        // The probe started in the background decides the next answer.
        QVERIFY(probed.wait(10000));
        QCOMPARE(probed.first().at(0).toBool(), false);
        QVERIFY(!VelNetworkManager::checkInternet());
        QCOMPARE(alerts.shown.size(), 1);
    }

    void answersFromFreshState()
    {
        auto &r = Reachability::sharedReachability();
        RecordingAlertPresenter alerts;
        TinyHttpPeer peer;
        QVERIFY(peer.server.listen(QHostAddress::LocalHost));
        const quint16 port = peer.server.serverPort();
        peer.server.close();
        r.setHost(QStringLiteral("127.0.0.1:%1").arg(port));
        QSignalSpy probed(&r, &Reachability::probeFinished);

        // Nothing known yet: yes at once; the host refuses, so the probe makes it no, with
        // the alert.
        QVERIFY(VelNetworkManager::checkInternet());
        QVERIFY(probed.wait(5000));
        QVERIFY(!VelNetworkManager::checkInternet());
        QCOMPARE(alerts.shown.size(), 1);
        QCOMPARE(alerts.shown[0].spec.title, QStringLiteral("Brantell"));
        QCOMPARE(alerts.shown[0].spec.message,
                 QStringLiteral("Please check your internet connectivity and try again"));
        QCOMPARE(alerts.shown[0].spec.cancelButtonTitle, QStringLiteral("Alright!"));
        QCOMPARE(alerts.shown[0].spec.tag, 99);

        // The network comes back: the next answer from the network says so.
        QVERIFY(peer.server.listen(QHostAddress::LocalHost, port));
        QVERIFY(fetch(port));
        QVERIFY(VelNetworkManager::checkInternet());

        // It goes away: a failed request starts a probe, whose answer counts.
        peer.server.close();
        probed.clear();
        QVERIFY(!fetch(port));
        QVERIFY(probed.wait(5000));
        QVERIFY(!VelNetworkManager::checkInternet());

        // A "no" is probed again by itself: the network coming back is seen with no request.
        probed.clear();
        r.setStaleAfterMs(400);
        QVERIFY(peer.server.listen(QHostAddress::LocalHost, port));
        QTRY_VERIFY_WITH_TIMEOUT(!probed.isEmpty() && probed.last().at(0).toBool(), 10000);
        QVERIFY(VelNetworkManager::checkInternet());

        // A stale "yes" answers at once and is probed again for the next answer.
        peer.server.close();
        probed.clear();
        r.setStaleAfterMs(0);
        QTest::qWait(1); // let the "yes" age past zero
        QVERIFY(VelNetworkManager::checkInternet());
        QVERIFY(probed.wait(5000));
        QVERIFY(!VelNetworkManager::checkInternet());
    }
};

QTEST_GUILESS_MAIN(TstCheckInternet)
#include "tst_checkinternet.moc"
