/*
 * Subscribes on the default notification center to each listed name, only from one sender when one
 * is given, and appends every delivery to received in arrival order. The destructor removes all of
 * its observations at once.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records the notifications of the given names posted while it lives, by one sender when given.
class NotificationRecorder : public QObject {
public:
    explicit NotificationRecorder(const QStringList &names, const QObject *sender = nullptr)
    {
        for (const QString &name : names)
            NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const Notification &n) { received.append(n); }, sender);
    }
    ~NotificationRecorder() override { NotificationCenter::defaultCenter().removeObserver(this); }

    QStringList names() const
    {
        QStringList out;
        for (const Notification &n : received)
            out << n.name;
        return out;
    }

    // Keeps arrival order; an unrecorded name gives an empty list.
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
