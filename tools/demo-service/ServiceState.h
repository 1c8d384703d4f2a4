#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What the admin endpoint may change while the service runs, and what the collectors record.
struct ServiceState {
    QJsonObject launchAnswer;  // the whole answer of the launch-message call
    QString storeVersion;      // "version" of the store lookup answer
    QJsonArray analyticsHits;  // one object per hit
    QJsonArray crashReports;
    QJsonArray feedPosts;      // stories published through the social provider
};
