/*
 * Converts a hit to and from the single JSON object stored per queue line, and produces a copy
 * with its texts cut to the length limit.
 */
#include "platform/analytics/TrackerHit.h"

namespace {
const QString kEventKind = QStringLiteral("event");
const QString kPageViewKind = QStringLiteral("pageview");
}

TrackerHit TrackerHit::bounded() const
{
    TrackerHit hit = *this;
    // Pointers to the copy's four text fields, so all four are cut in one loop. The sequence, time
    // and value are left as they are.
    for (QString *text : {&hit.category, &hit.action, &hit.label, &hit.path}) {
        if (text->size() > kMaxTextLength)
            text->truncate(kMaxTextLength);
    }
    return hit;
}

QJsonObject TrackerHit::toJson() const
{
    // The time is stored as milliseconds since the epoch, a JSON number.
    QJsonObject o{{"seq", sequence}, {"time", time.toMSecsSinceEpoch()}};
    if (kind == Kind::PageView) {
        o.insert("kind", kPageViewKind);
        o.insert("path", path);
    } else {
        o.insert("kind", kEventKind);
        o.insert("category", category);
        o.insert("action", action);
        o.insert("label", label);
        o.insert("value", value);
    }
    return o;
}

std::optional<TrackerHit> TrackerHit::fromJson(const QJsonObject &o)
{
    const QString kind = o.value("kind").toString();
    // Only seq, time and kind are required. A missing text reads as an empty string and a missing
    // value as 0.
    if (!o.value("seq").isDouble() || !o.value("time").isDouble()
        || (kind != kEventKind && kind != kPageViewKind))
        return std::nullopt;
    TrackerHit hit;
    hit.sequence = o.value("seq").toInteger();
    // Read back as UTC, matching the comment on the time field.
    hit.time = QDateTime::fromMSecsSinceEpoch(o.value("time").toInteger(), Qt::UTC);
    if (kind == kPageViewKind) {
        hit.kind = Kind::PageView;
        hit.path = o.value("path").toString();
    } else {
        hit.category = o.value("category").toString();
        hit.action = o.value("action").toString();
        hit.label = o.value("label").toString();
        hit.value = o.value("value").toInt();
    }
    return hit;
}
