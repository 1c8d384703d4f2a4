#pragma once

#include <QJsonObject>
#include <QString>

// The tokens, ids and keys of this service instance. Each one comes from the catalogue's
// "keys" object when it names it, else it is drawn at random at start-up; clients learn them
// from the client configuration file, and the endpoints check them.
struct ServiceKeys {
    QString accessToken;        // 7 decimal digits, auth-token of both APIs
    QString foodDiaryToken;     // 7 decimal digits, auth-token of the food-diary calls
    QString storeAppId;         // 9 decimal digits
    QString crashReporterKey;   // 40 hexadecimal characters
    QString analyticsAccountId; // "BR-" and 6 digits
    QString castReceiverAppId;  // 8 hexadecimal characters
    QString socialClientId;

    static ServiceKeys fromJson(const QJsonObject &fixed);
    QJsonObject toJson() const;
};
