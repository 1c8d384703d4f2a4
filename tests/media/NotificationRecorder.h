/*
 * Subscribes itself to each listed notification name, filtered to one sender, and appends every
 * delivery to received in arrival order; named then filters that list, so tests can count and
 * order what a player posted.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records the notifications of the given names that one sender posts.
class NotificationRecorder : public QObject {
    Q_OBJECT
public:
    NotificationRecorder(const QStringList &names, const QObject *sender)
    {
        for (const QString &name : names) {
            NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const Notification &n) { received.append(n); }, sender);
        }
    }

    QList<Notification> named(const QString &name) const
    {
        QList<Notification> found;
        for (const Notification &n : received) {
            if (n.name == name)
                found.append(n);
        }
        return found;
    }

    QList<Notification> received;
};
