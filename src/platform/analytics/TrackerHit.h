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

    // Texts longer than this are cut, so one hit made of service strings stays small.
    static constexpr int kMaxTextLength = 256;
    // The same hit with every text cut to kMaxTextLength.
    TrackerHit bounded() const;

    QJsonObject toJson() const;
    // Nothing for an object that is not a well-formed hit.
    static std::optional<TrackerHit> fromJson(const QJsonObject &object);
};
