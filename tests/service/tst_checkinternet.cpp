#include "platform/net/Reachability.h"
#include "platform/net/UrlConnection.h"
#include "service/VelNetworkManager.h"
#include "support/RecordingAlertPresenter.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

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
    QTest::qWaitFor([&] { return done.over; }, 10000);
    return done.finished;
}
} // namespace

// The reachability check answers from a fresh state: no optimistic first answer, and a network
// that comes back (or goes away) counts at once, not after the last probe has aged.
class TstCheckInternet : public QObject {
    Q_OBJECT
private slots:
    void answersFromFreshState()
    {
        auto &r = Reachability::sharedReachability();
        r.setUsesSystemState(false);
        r.setStaleAfterMs(60000); // only events refresh the state in this test
        RecordingAlertPresenter alerts;
        TinyHttpPeer peer;
        QVERIFY(peer.server.listen(QHostAddress::LocalHost));
        const quint16 port = peer.server.serverPort();
        peer.server.close();
        r.setHost(QStringLiteral("127.0.0.1:%1").arg(port));

        // Nothing known yet and the host refuses: no, with the alert.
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
        QSignalSpy probed(&r, &Reachability::probeFinished);
        QVERIFY(!fetch(port));
        QVERIFY(probed.wait(5000));
        QVERIFY(!VelNetworkManager::checkInternet());

        // A stale state is probed again before answering.
        QVERIFY(peer.server.listen(QHostAddress::LocalHost, port));
        r.setStaleAfterMs(0);
        QTRY_VERIFY(VelNetworkManager::checkInternet());
    }
};

QTEST_GUILESS_MAIN(TstCheckInternet)
#include "tst_checkinternet.moc"
