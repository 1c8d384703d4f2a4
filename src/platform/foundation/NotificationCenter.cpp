/*
 * Keeps a list of observations, each tying a QObject observer and a notification name to a
 * handler, optionally limited to one sender. Observers and senders are held by QPointer, so a
 * destroyed observer drops out: each add purges such entries, each removal sweeps them too, and
 * delivery skips them. A post first collects the ids of matching observations, then finds each one
 * again before calling it. This lets handlers add or remove observations while a post is running.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler,
                                     const QObject *sender)
{
    // A null observer or an empty handler registers nothing, silently.
    if (!observer || !handler)
        return;
    purgeDead();
    // Ids grow by one per registration and are never reused, so an id snapshot in postNotification
    // cannot match a newer observation.
    m_observations.push_back(
        {m_nextId++, observer, name, sender, sender != nullptr, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer)
{
    std::erase_if(m_observations, [observer](const Observation &o) {
        return o.observer.isNull() || o.observer == observer;
    });
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    std::erase_if(m_observations, [observer, &name](const Observation &o) {
        return o.observer.isNull() || (o.observer == observer && o.name == name);
    });
}

void NotificationCenter::postNotification(const QString &name, QObject *object,
                                          std::optional<QVariantMap> userInfo)
{
    postNotification(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // Handlers may add or remove observations while we deliver: walk a snapshot of ids and
    // check that each one is still registered right before calling it.
    std::vector<quint64> ids;
    for (const Observation &o : m_observations) {
        // A sender-filtered observation whose sender has been destroyed matches nothing, rather
        // than every notification.
        if (o.name == notification.name && !o.observer.isNull()
            && (!o.filtersBySender || (!o.sender.isNull() && o.sender == notification.object)))
            ids.push_back(o.id);
    }
    for (quint64 id : ids) {
        auto it = std::find_if(m_observations.begin(), m_observations.end(),
                               [id](const Observation &o) { return o.id == id; });
        if (it == m_observations.end() || it->observer.isNull())
            continue;
        // Copied so the std::function outlives its entry if the handler removes its own
        // observation.
        Handler handler = it->handler; // the observation may be erased by the call
        handler(notification);
    }
}

int NotificationCenter::observationCount() const
{
    return int(std::count_if(m_observations.begin(), m_observations.end(),
                             [](const Observation &o) { return !o.observer.isNull(); }));
}

void NotificationCenter::purgeDead()
{
    std::erase_if(m_observations, [](const Observation &o) { return o.observer.isNull(); });
}
