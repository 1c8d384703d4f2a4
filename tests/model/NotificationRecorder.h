/*
 * Test helper that subscribes to each given name on the default notification center and appends
 * every delivered Notification to received in arrival order; names() returns only their names.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records the notifications of the given names posted while it lives.
class NotificationRecorder : public QObject {
public:
    explicit NotificationRecorder(const QStringList &names)
    {
        for (const QString &name : names)
            NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const Notification &n) { received.append(n); });
    }
    QStringList names() const
    {
        QStringList result;
        for (const Notification &n : received)
            result << n.name;
        return result;
    }
    QList<Notification> received;
};
