#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

// A named message with an optional sender and an optional userInfo dictionary. "No userInfo"
// and "an empty userInfo" are different answers for some observers, hence the optional.
struct Notification {
    QString name;
    QPointer<QObject> object;
    std::optional<QVariantMap> userInfo;
};
