/*
 * Answers the /__admin/ routes by reading and changing objects it holds by reference: the fault
 * list, the request log, the shared ServiceState and this instance's keys. Each handler picks its
 * action from the HTTP method. Bodies must be JSON objects, and a bad body gets 400 with an error
 * message.
 */
#include "AdminApi.h"

#include "FaultInjector.h"
#include "RequestLog.h"
#include "Router.h"
#include "ServiceKeys.h"
#include "ServiceState.h"

#include <QJsonDocument>

namespace {
// Four methods, POST included; handlers test request.method, so PUT and POST take the same branch.
const QStringList kGetPutDelete = {QStringLiteral("GET"), QStringLiteral("PUT"),
                                   QStringLiteral("POST"), QStringLiteral("DELETE")};

// Arrays, scalars and text that does not parse all give no value, so each caller has a single 400
// branch.
std::optional<QJsonObject> bodyObject(const Request &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

Reply badBody(const QString &what)
{
    return Reply::json({{QStringLiteral("error"), what}}, 400);
}
} // namespace

void AdminApi::addRoutes(Router &router)
{
    router.route(kGetPutDelete, prefix() + QStringLiteral("faults"), [this](const Request &r) { return faults(r); });
    router.route(kGetPutDelete, prefix() + QStringLiteral("requests"), [this](const Request &r) { return requests(r); });
    router.route(kGetPutDelete, prefix() + QStringLiteral("launch-message"),
                 [this](const Request &r) { return launchMessage(r); });
    router.route(kGetPutDelete, prefix() + QStringLiteral("store-version"),
                 [this](const Request &r) { return storeVersion(r); });
    // The recorded lists are read-only, so only GET is routed; recorded() picks the list from the
    // path after the prefix.
    for (const char *name : {"keys", "analytics", "crash-reports", "feed-posts"}) {
        router.route({QStringLiteral("GET")}, prefix() + QLatin1String(name),
                     [this](const Request &r) { return recorded(r); });
    }
}

Reply AdminApi::faults(const Request &request)
{
    // DELETE empties the list and GET returns it; PUT or POST adds one fault parsed from the body
    // and answers 201 with its id.
    if (request.method == QLatin1String("DELETE")) {
        m_faults.clear();
        return Reply::empty(204);
    }
    if (request.method == QLatin1String("GET"))
        return Reply::jsonArray(m_faults.toJson());
    const auto object = bodyObject(request);
    if (!object)
        return badBody(QStringLiteral("a JSON object is expected"));
    QString error;
    const auto fault = Fault::fromJson(*object, &error);
    if (!fault)
        return badBody(error);
    return Reply::json({{QStringLiteral("id"), m_faults.add(*fault)}}, 201);
}

Reply AdminApi::requests(const Request &request)
{
    if (request.method == QLatin1String("DELETE")) {
        m_log.clear();
        return Reply::empty(204);
    }
    // GET, PUT and POST all list the log, with the path parameter passed on as the filter.
    return Reply::jsonArray(m_log.entries(request.param(QStringLiteral("path"))));
}

Reply AdminApi::launchMessage(const Request &request)
{
    if (request.method == QLatin1String("GET"))
        return Reply::json(m_state.launchAnswer);
    if (request.method == QLatin1String("DELETE")) {
        // Resetting stores an answer with status "No" rather than an empty object.
        m_state.launchAnswer = {{QStringLiteral("status"), QStringLiteral("No")}};
        return Reply::empty(204);
    }
    const auto object = bodyObject(request);
    // PUT or POST replaces the whole launch answer, which must hold a string status; the stored
    // object is echoed back.
    if (!object || !object->value(QLatin1String("status")).isString())
        return badBody(QStringLiteral("the whole answer is expected, with \"status\""));
    m_state.launchAnswer = *object;
    return Reply::json(m_state.launchAnswer);
}

Reply AdminApi::storeVersion(const Request &request)
{
    // Any method but GET sets the version first; every method then answers with the current
    // version.
    if (request.method != QLatin1String("GET")) {
        const auto object = bodyObject(request);
        if (!object || !object->value(QLatin1String("version")).isString())
            return badBody(QStringLiteral("{\"version\": \"...\"} is expected"));
        m_state.storeVersion = object->value(QLatin1String("version")).toString();
    }
    return Reply::json({{QStringLiteral("version"), m_state.storeVersion}});
}

Reply AdminApi::recorded(const Request &request) const
{
    const QString name = request.path().mid(prefix().size());
    if (name == QLatin1String("keys"))
        return Reply::json(m_keys.toJson());
    if (name == QLatin1String("analytics"))
        return Reply::jsonArray(m_state.analyticsHits);
    if (name == QLatin1String("crash-reports"))
        return Reply::jsonArray(m_state.crashReports);
    // The fallthrough serves feed-posts, the only name left of the four routed.
    return Reply::jsonArray(m_state.feedPosts);
}
