/*
 * Answers two GET routes: a lookup for the update check, and the store page that lookup links to.
 * Both compare the request's "id" parameter with the configured store app id, and any other id
 * gets an empty result list or a 404. The version is read from the shared service state on each
 * request, so a change to it shows up in the next answer.
 */
#include "StoreService.h"

#include "BaseUrl.h"
#include "Router.h"
#include "ServiceKeys.h"
#include "ServiceState.h"

#include <QJsonArray>

void StoreService::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    router.route(get, QStringLiteral("/lookup"), [this](const Request &r) { return lookup(r); });
    router.route(get, pagePath(), [this](const Request &r) { return page(r); });
}

Reply StoreService::lookup(const Request &request) const
{
    // A missing or different id still gets a normal JSON answer, with resultCount 0 and an empty
    // results array, rather than an HTTP error.
    if (request.param(QStringLiteral("id")) != m_keys.storeAppId)
        return Reply::json({{QStringLiteral("resultCount"), 0}, {QStringLiteral("results"), QJsonArray()}});
    const QJsonObject result{
        {QStringLiteral("version"), m_state.storeVersion},
        {QStringLiteral("trackName"), QStringLiteral("Brantell")},
        {QStringLiteral("trackViewUrl"),
         m_base.to(pagePath() + QStringLiteral("?id=%1&mt=8").arg(m_keys.storeAppId))},
    };
    return Reply::json({{QStringLiteral("resultCount"), 1}, {QStringLiteral("results"), QJsonArray{result}}});
}

Reply StoreService::page(const Request &request) const
{
    if (request.param(QStringLiteral("id")) != m_keys.storeAppId)
        return Reply::text(QStringLiteral("no such app\n"), 404);
    // The version comes from state, so it is HTML-escaped before it goes into the markup.
    return Reply::raw(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Brantell</title>"
                                     "</head><body><h1>Brantell %1</h1><p>The newest version of "
                                     "Brantell.</p></body></html>")
                          .arg(m_state.storeVersion.toHtmlEscaped())
                          .toUtf8(),
                      "text/html; charset=utf-8");
}
