/*
 * Checks the query parameters that API routes require and parses count parameters, handing back a
 * ready failure Reply or no value.
 */
#include "ApiParams.h"

namespace ApiParams {

namespace {
// appId, siteId or site-id, version and auth-token must equal these values; for any other name
// this returns empty and mere presence is enough.
QString fixedValue(const QString &name, const QString &token)
{
    if (name == QLatin1String("appId"))
        return QStringLiteral("4");
    if (name == QLatin1String("siteId") || name == QLatin1String("site-id"))
        return QStringLiteral("46");
    if (name == QLatin1String("version"))
        return QStringLiteral("sv3.0");
    if (name == QLatin1String("auth-token"))
        return token;
    return {};
}
} // namespace

std::optional<Reply> check(const Request &request, const QString &token,
                           std::initializer_list<const char *> names)
{
    // Names are checked in the given order and the first bad one decides the reply: with names
    // appId and auth-token and appId=5, the answer is 400 naming appId even if the token is also
    // wrong.
    for (const char *rawName : names) {
        const QString name = QLatin1String(rawName);
        const QString expected = fixedValue(name, token);
        const bool present = request.hasParam(name);
        if (present && (expected.isEmpty() || request.param(name) == expected))
            continue;
        // A missing or wrong token gets 403; every other failure gets 400.
        if (name == QLatin1String("auth-token"))
            return Reply::fail(403, QStringLiteral("Invalid auth-token"), QStringLiteral("403"));
        return Reply::fail(400, QStringLiteral("Missing or wrong parameter %1").arg(name),
                           QStringLiteral("400"));
    }
    return std::nullopt;
}

std::optional<int> count(const Request &request, const char *name, int fallback)
{
    // Absent gives the fallback; a non-integer or negative value gives no value for the caller to
    // reject, while 0 is accepted.
    if (!request.hasParam(QLatin1String(name)))
        return fallback;
    bool ok = false;
    const int value = request.param(QLatin1String(name)).toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace ApiParams
