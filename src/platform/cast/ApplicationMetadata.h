#pragma once

#include <QString>

// A receiver application as the receiver's status reports it.
struct ApplicationMetadata {
    QString applicationId;
    QString displayName;
    QString sessionId;
    QString transportId;
    QString statusText;
};
