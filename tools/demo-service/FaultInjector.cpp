/*
 * Parses, serialises and stores test faults. fromJson validates one fault from admin JSON, and add
 * gives it a fresh id and appends it. take runs per request: it finds the first fault whose path
 * is a prefix of the request path and counts down its remaining times.
 */
#include "FaultInjector.h"

std::optional<Fault> Fault::fromJson(const QJsonObject &object, QString *error)
{
    Fault fault;
    // Missing fields read as 0, false or empty. Only bodyBytes defaults to -1, which means no
    // filler.
    fault.path = object.value(QLatin1String("path")).toString();
    if (!fault.path.startsWith(QLatin1Char('/'))) {
        *error = QStringLiteral("\"path\" must start with /");
        return std::nullopt;
    }
    fault.status = object.value(QLatin1String("status")).toInt();
    fault.delayMs = object.value(QLatin1String("delayMs")).toInt();
    fault.drop = object.value(QLatin1String("drop")).toBool();
    fault.truncate = object.value(QLatin1String("truncate")).toBool();
    fault.times = object.value(QLatin1String("times")).toInt();
    fault.reset = object.value(QLatin1String("reset")).toBool();
    fault.stall = object.value(QLatin1String("stall")).toBool();
    fault.bodyBytes = object.value(QLatin1String("bodyBytes")).toInteger(-1);
    fault.redirect = object.value(QLatin1String("redirect")).toString();
    // Any string, even an empty one, replaces the body. A missing or non-string "body" keeps the
    // handler's body.
    fault.replaceBody = object.value(QLatin1String("body")).isString();
    fault.body = object.value(QLatin1String("body")).toString().toUtf8();
    // Accepted ranges are status 0 or 100 to 599, delay 0 to 600000 ms, times of at least 0, and
    // bodyBytes of at most 512 MiB (512 << 20).
    if ((fault.status != 0 && (fault.status < 100 || fault.status > 599)) || fault.delayMs < 0
        || fault.delayMs > 600000 || fault.times < 0 || fault.bodyBytes > (qint64(512) << 20)) {
        *error = QStringLiteral("\"status\", \"delayMs\", \"bodyBytes\" or \"times\" out of range");
        return std::nullopt;
    }
    return fault;
}

QJsonObject Fault::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},           {QStringLiteral("path"), path},
                       {QStringLiteral("status"), status},   {QStringLiteral("delayMs"), delayMs},
                       {QStringLiteral("drop"), drop},       {QStringLiteral("truncate"), truncate},
                       {QStringLiteral("times"), times},       {QStringLiteral("reset"), reset},
                       {QStringLiteral("stall"), stall}};
    // Optional fields that are unset are left out of the listing.
    if (bodyBytes >= 0)
        object.insert(QStringLiteral("bodyBytes"), bodyBytes);
    if (!redirect.isEmpty())
        object.insert(QStringLiteral("redirect"), redirect);
    if (replaceBody)
        object.insert(QStringLiteral("body"), QString::fromUtf8(body));
    return object;
}

int FaultInjector::add(Fault fault)
{
    // Ids start at 1 and keep counting after clear, so no id is handed out twice.
    fault.id = m_nextId++;
    m_faults.push_back(fault);
    return fault.id;
}

QJsonArray FaultInjector::toJson() const
{
    QJsonArray list;
    for (const Fault &fault : m_faults)
        list.append(fault.toJson());
    return list;
}

std::optional<Fault> FaultInjector::take(const QString &path)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // This is a plain string prefix test, so a fault on "/a" also hits "/about".
        if (!path.startsWith(it->path))
            continue;
        Fault fault = *it;
        // The copy is taken before the count drops. A fault with times 1 is returned once and then
        // erased; one with times 0 never reaches the erase.
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}
