#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One event or page view waiting for the collector. The sequence number orders hits for good,
// so a batch can be acknowledged even when older hits were dropped meanwhile.
struct TrackerHit {
    enum class Kind { Event, PageView };

    qint64 sequence = 0;
    QDateTime time; // when it was tracked, UTC
    Kind kind = Kind::Event;
    QString category; // events
    QString action;
    QString label;
    int value = 0;
    QString path; // page views

    QJsonObject toJson() const;
    // Nothing for an object that is not a well-formed hit.
    static std::optional<TrackerHit> fromJson(const QJsonObject &object);
};
