#include "platform/net/Reachability.h"
#include "service/VelNetworkManager.h"
#include "support/RecordingAlertPresenter.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

// The reachability check answers at once from the last probe and never holds the event loop.
class TstCheckInternet : public QObject {
    Q_OBJECT
private slots:
    void answersFromProbeWithoutBlocking()
    {
        QTcpServer listening;
        QVERIFY(listening.listen(QHostAddress::LocalHost));
        auto &r = Reachability::sharedReachability();
        RecordingAlertPresenter alerts;

        r.setHost(QStringLiteral("127.0.0.1:%1").arg(listening.serverPort()));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(VelNetworkManager::checkInternet()); // unknown counts as reachable
        QVERIFY(clock.elapsed() < 50);
        QSignalSpy probed(&r, &Reachability::probeFinished);
        QVERIFY(probed.wait(5000));
        QCOMPARE(probed.takeFirst().at(0).toBool(), true);
        QVERIFY(alerts.shown.isEmpty());

        // A host that refuses: after the probe, the check fails with the alert.
        listening.close();
        r.setHost(QStringLiteral("127.0.0.1:%1").arg(listening.serverPort()));
        r.probe();
        QVERIFY(probed.wait(5000));
        QCOMPARE(probed.takeFirst().at(0).toBool(), false);
        r.setStaleAfterMs(60000);
        clock.restart();
        QVERIFY(!VelNetworkManager::checkInternet());
        QVERIFY(clock.elapsed() < 50);
        QCOMPARE(alerts.shown.size(), 1);
        QCOMPARE(alerts.shown[0].spec.title, QStringLiteral("Brantell"));
        QCOMPARE(alerts.shown[0].spec.message,
                 QStringLiteral("Please check your internet connectivity and try again"));
        QCOMPARE(alerts.shown[0].spec.cancelButtonTitle, QStringLiteral("Alright!"));
        QCOMPARE(alerts.shown[0].spec.tag, 99);
    }
};

QTEST_GUILESS_MAIN(TstCheckInternet)
#include "tst_checkinternet.moc"
