#pragma once

#include <QString>

// Why a cast operation failed; the codes are stable so callers can single one out.
struct CastError {
    enum Code {
        NetworkError = 1,
        Timeout = 2,
        InvalidRequest = 4,
        Cancelled = 5,
        ApplicationNotFound = 7,
        ApplicationNotRunning = 8,
        MediaLoadFailed = 11,
        DeviceDisconnected = 92,
        Unknown = 99,
    };

    Code code = Unknown;
    QString detail;

    static QString nameForCode(int code);
    QString description() const;
};
