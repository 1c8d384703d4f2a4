/*
 * Turns error codes into names for logs and messages. Codes outside the enum, and Unknown itself,
 * give "Unknown".
 */
#include "platform/cast/CastError.h"

QString CastError::nameForCode(int code)
{
    switch (code) {
    case NetworkError: return QStringLiteral("NetworkError");
    case Timeout: return QStringLiteral("Timeout");
    case InvalidRequest: return QStringLiteral("InvalidRequest");
    case Cancelled: return QStringLiteral("Cancelled");
    case ApplicationNotFound: return QStringLiteral("ApplicationNotFound");
    case ApplicationNotRunning: return QStringLiteral("ApplicationNotRunning");
    case MediaLoadFailed: return QStringLiteral("MediaLoadFailed");
    case DeviceDisconnected: return QStringLiteral("DeviceDisconnected");
    default: return QStringLiteral("Unknown");
    }
}

QString CastError::description() const
{
    // For example, Timeout with detail "no reply" gives "Timeout: no reply"; without a detail it
    // gives just "Timeout".
    return detail.isEmpty() ? nameForCode(code) : nameForCode(code) + QStringLiteral(": ") + detail;
}
