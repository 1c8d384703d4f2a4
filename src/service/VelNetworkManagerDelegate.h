#pragma once

#include <QString>
#include <QVariant>

// How a request's answer reaches the screen that asked. Both operations are optional.
class VelNetworkManagerDelegate {
public:
    virtual ~VelNetworkManagerDelegate() = default;
    // HTTP 200: data is the interpreted answer for the request type (may be invalid/absent).
    virtual void didRecieveDataSuccessfully(const QVariant &data, int requestType)
    {
        Q_UNUSED(data) Q_UNUSED(requestType)
    }
    // Any other HTTP status (and a favorite change the service refused).
    virtual void didFailWithMessage(const QString &message, int requestType)
    {
        Q_UNUSED(message) Q_UNUSED(requestType)
    }
};
