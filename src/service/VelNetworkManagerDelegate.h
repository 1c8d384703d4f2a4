#pragma once

#include "model/AdSettings.h"
#include "service/VelRequestType.h"

#include <QString>
#include <QVariant>

// How a request's answer reaches the screen that asked. Every operation is optional.
class VelNetworkManagerDelegate {
public:
    virtual ~VelNetworkManagerDelegate() = default;
    // HTTP 200: data is the interpreted answer for the request type (may be invalid/absent).
    virtual void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
    {
        Q_UNUSED(data) Q_UNUSED(requestType)
    }
    // Any other HTTP status, and a favorite change or teaser list the service refused.
    virtual void didFailWithMessage(const QString &message, VelRequestType requestType)
    {
        Q_UNUSED(message) Q_UNUSED(requestType)
    }
    // No HTTP answer at all (the service is down or the connection broke). A screen that put up
    // a progress overlay for the request takes it down here; the rest learn of it from the
    // request type's failure notification, posted just before.
    virtual void didFailToConnectWithRequestType(VelRequestType requestType) { Q_UNUSED(requestType) }
    // The channel list's ad settings, just before its channels arrive. The receiver hands them
    // to the ad interface and starts the ad SDK when they are complete.
    virtual void didReceiveAdSettings(const AdSettings &settings) { Q_UNUSED(settings) }
};
