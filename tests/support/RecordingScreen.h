#pragma once

#include "service/VelNetworkManager.h"

#include <QList>
#include <QPointer>
#include <QtTest>
#include <functional>

// Stands in for the screen that asked: records the request manager's delegate calls in order,
// and sends one request through a manager of its own.
class RecordingScreen : public QObject, public VelNetworkManagerDelegate {
public:
    struct Call {
        bool ok;
        int type;
        QVariant data;
        QString message;
    };
    QList<Call> calls;
    QList<AdSettings> adSettings;

    void didReceiveAdSettings(const AdSettings &settings) override
    {
        QVERIFY(calls.isEmpty()); // before the channels
        adSettings.append(settings);
    }
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType type) override
    {
        calls.append({true, int(type), data, {}});
    }
    void didFailWithMessage(const QString &message, VelRequestType type) override
    {
        calls.append({false, int(type), {}, message});
    }

    // False when the manager had not handled the answer and gone away within the time.
    bool send(const std::function<void(VelNetworkManager *)> &call, int timeoutMs = 30000)
    {
        QPointer<VelNetworkManager> manager = new VelNetworkManager;
        manager->setDelegate(this);
        call(manager);
        return QTest::qWaitFor([&] { return manager.isNull(); }, timeoutMs);
    }
};
