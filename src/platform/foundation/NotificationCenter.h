#pragma once

#include "platform/foundation/Notification.h"

#include <functional>
#include <vector>

// Process-wide, main-thread notification centre. An observer is a QObject: its observations end
// when it is destroyed, so a dead observer is never called.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // When sender is given, only notifications posted with that object reach the handler.
    void addObserver(QObject *observer, const QString &name, Handler handler,
                     const QObject *sender = nullptr);
    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);

    void postNotification(const QString &name, QObject *object = nullptr,
                          std::optional<QVariantMap> userInfo = std::nullopt);
    void postNotification(const Notification &notification);

    int observationCount() const;

private:
    struct Observation {
        quint64 id;
        QPointer<QObject> observer;
        QString name;
        QPointer<const QObject> sender;
        bool filtersBySender;
        Handler handler;
    };
    std::vector<Observation> m_observations;
    quint64 m_nextId = 1;

    void purgeDead();
};
