/*
 * Receives the client's usage-log, analytics and crash reports. addRoutes binds the three paths.
 * The analytics and crash handlers check a key against ServiceKeys and append accepted hits and
 * reports to the shared ServiceState. The usage log only validates its parameters and stores
 * nothing.
 */
#include "Collectors.h"

#include "Router.h"
#include "ServiceKeys.h"
#include "ServiceState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {
// Crash-report bodies above 1 MiB (1048576 bytes) are refused.
constexpr qsizetype kMaxReportBytes = 1024 * 1024;

// Decodes each query item into a JSON string field; a name repeated in the query keeps its last
// value.
QJsonObject fieldsOf(const QUrlQuery &query)
{
    QJsonObject fields;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        fields.insert(name, value);
    return fields;
}
} // namespace

void Collectors::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    const QStringList getOrPost = {QStringLiteral("GET"), QStringLiteral("POST")};
    router.route(get, QStringLiteral("/applog.php"), [this](const Request &r) { return usageLog(r); });
    router.route(getOrPost, QStringLiteral("/analytics/collect"), [this](const Request &r) { return analytics(r); });
    router.route({QStringLiteral("POST")}, QStringLiteral("/crash/reports"),
                 [this](const Request &r) { return crashReport(r); });
}

Reply Collectors::usageLog(const Request &request) const
{
    // Only the presence of each parameter is checked, not its value.
    for (const char *name : {"deviceId", "docId", "type", "device"}) {
        if (!request.hasParam(QLatin1String(name)))
            return Reply::fail(400, QStringLiteral("Missing parameter %1").arg(QLatin1String(name)));
    }
    return Reply::json({{QStringLiteral("status"), QStringLiteral("ok")}});
}

Reply Collectors::analytics(const Request &request)
{
    // The tracking API's bulk form: a JSON body {"requests": ["?idsite=..&rec=1&...", ...]};
    // a single hit may also come as the query of a GET.
    QJsonArray hits;
    if (request.method == QLatin1String("POST")) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        // An entry that is not a string becomes an empty query, and so a hit without idsite.
        for (const QJsonValue &line : doc.object().value(QLatin1String("requests")).toArray()) {
            QString query = line.toString();
            if (query.startsWith(QLatin1Char('?')))
                query.remove(0, 1);
            hits.append(fieldsOf(QUrlQuery(query)));
        }
    } else if (!QUrlQuery(request.url).isEmpty()) {
        hits.append(fieldsOf(QUrlQuery(request.url)));
    }
    if (hits.isEmpty())
        return Reply::fail(400, QStringLiteral("No hits"));
    // Every hit is checked before any is stored, so one hit with another site id rejects the whole
    // batch and records nothing.
    for (const QJsonValue &hit : hits) {
        if (hit.toObject().value(QLatin1String("idsite")).toString() != m_keys.analyticsAccountId)
            return Reply::fail(403, QStringLiteral("Unknown site id"));
    }
    for (const QJsonValue &hit : hits)
        m_state.analyticsHits.append(hit);
    return Reply::json({{QStringLiteral("status"), QStringLiteral("ok")},
                        {QStringLiteral("tracked"), hits.size()}});
}

Reply Collectors::crashReport(const Request &request)
{
    // The key travels in a header only: a key in the URL would end up in logs.
    const QString key = QString::fromLatin1(request.header("x-api-key"));
    if (key != m_keys.crashReporterKey)
        return Reply::fail(403, QStringLiteral("Unknown API key"));
    // The key is checked first, so a wrong key answers 403 whatever the body is. With the right
    // key, an empty body or one of 1048577 bytes answers 400.
    if (request.body.isEmpty() || request.body.size() > kMaxReportBytes)
        return Reply::fail(400, QStringLiteral("A report of 1 byte to 1 MiB is expected"));
    // The decoder is kept as an object so hasError can be read after decoding. A body that is not
    // valid UTF-8 is stored as "<binary>", with its size still recorded.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(request.body);
    // Ids count the stored reports, so the first report is "crash-1" and the second "crash-2".
    const QString id = QStringLiteral("crash-%1").arg(m_state.crashReports.size() + 1);
    m_state.crashReports.append(QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("time"), request.received.toString(Qt::ISODateWithMs)},
        {QStringLiteral("contentType"), QString::fromLatin1(request.header("content-type"))},
        {QStringLiteral("size"), request.body.size()},
        {QStringLiteral("body"), utf8.hasError() ? QStringLiteral("<binary>") : text},
    });
    return Reply::json({{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("id"), id}});
}
