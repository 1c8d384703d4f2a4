#pragma once

#include <QString>

// A receiver found on the network or listed in the settings.
struct CastDevice {
    QString deviceId;     // the receiver's "id" record, or host:port for a listed receiver
    QString friendlyName; // the "fn" record, or host:port
    QString host;
    quint16 port = 8009;

    bool operator==(const CastDevice &other) const { return deviceId == other.deviceId; }
};
