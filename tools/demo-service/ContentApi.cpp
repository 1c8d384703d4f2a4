/*
 * Answers the record and content API calls besides browsing: search, like removal, session checks,
 * ads, the food diary and spinner categories. Most handlers first run ApiParams::check with the
 * access token or the diary token, then read the catalogue, the sessions or the service settings.
 * The only state this class changes is the set of deleted diary ids. diaryItems consults that set
 * on every call, so a deleted item disappears from the gallery and from single-item lookups.
 */
#include "ContentApi.h"

#include "ApiParams.h"
#include "BaseUrl.h"
#include "Catalog.h"
#include "Router.h"
#include "ServiceKeys.h"
#include "SessionStore.h"
#include "TeaserJson.h"

#include <QJsonArray>

namespace {
constexpr int kMaxPageSize = 100;
const QStringList kGet = {QStringLiteral("GET")};

// Adds "status": "ok" to an answer object, replacing any status it already had.
QJsonObject ok(QJsonObject object = {})
{
    object.insert(QStringLiteral("status"), QStringLiteral("ok"));
    return object;
}

// Passes HTTP status 200 to Reply::fail, with "6134" as the code that marks an expired diary
// session.
Reply sessionExpired()
{
    return Reply::fail(200, QStringLiteral("Session expired"), QStringLiteral("6134"));
}
} // namespace

ContentApi::ContentApi(const Catalog &catalog, const SessionStore &sessions,
                       const ServiceKeys &keys, const BaseUrl &base)
    : m_catalog(catalog), m_sessions(sessions), m_keys(keys), m_base(base)
{
}

void ContentApi::addRoutes(Router &router)
{
    router.route(kGet, QStringLiteral("/4.0/search"), [this](const Request &r) { return search(r); });
    router.route(kGet, QStringLiteral("/1.0/like/remove"), [this](const Request &r) { return removeLike(r); });
    router.routePrefix(kGet, QStringLiteral("/1.0/auth/"), [this](const Request &r) { return validateSession(r); });
    router.route(kGet, QStringLiteral("/1.0/ads"), [this](const Request &r) { return adsInfo(r); });
    router.route(kGet, QStringLiteral("/2.0/pic/list"), [this](const Request &r) { return diaryGallery(r); });
    router.route(kGet, QStringLiteral("/2.0/pic/doc_info"), [this](const Request &r) { return diaryItem(r); });
    router.route(kGet, QStringLiteral("/2.0/pic/delete"), [this](const Request &r) { return diaryDelete(r); });
    router.route(kGet, QStringLiteral("/spinner.php"), [this](const Request &r) { return spinnerCategories(r); });
}

Reply ContentApi::search(const Request &request) const
{
    if (auto problem = ApiParams::check(request, m_keys.accessToken,
                                        {"query", "type", "auth-token", "site-id"}))
        return *problem;
    const auto pageIndex = ApiParams::count(request, "start-index", 0);
    const auto pageSize = ApiParams::count(request, "max-results", 20);
    if (!pageIndex || !pageSize || *pageSize == 0 || *pageSize > kMaxPageSize)
        return Reply::fail(400, QStringLiteral("start-index must be >= 0, max-results 1 to 100"),
                           QStringLiteral("400"));
    // The limit is the size of the whole catalogue, so every match is collected and
    // TeaserJson::page then takes the requested page from it.
    const auto found = m_catalog.search(request.param(QStringLiteral("query")),
                                        request.param(QStringLiteral("filters")),
                                        int(m_catalog.teasers().size()));
    return Reply::json(TeaserJson::page(found, *pageIndex, *pageSize, m_base));
}

Reply ContentApi::removeLike(const Request &request) const
{
    if (auto problem = ApiParams::check(request, m_keys.accessToken, {"id", "auth-token", "uid"}))
        return *problem;
    if (!m_catalog.teaserById(request.param(QStringLiteral("id"))))
        return Reply::fail(200, QStringLiteral("No such recipe"), QStringLiteral("404"));
    // Nothing is recorded: the answer only confirms that the recipe id exists, with an empty like
    // list.
    return Reply::json(ok({{QStringLiteral("like_list"), QJsonObject()}}));
}

Reply ContentApi::validateSession(const Request &request) const
{
    // The session id is the rest of the path, so "/1.0/auth/abc" gives "abc". routePrefix sends
    // every path under that prefix here.
    const QString sessionId = request.path().mid(QStringLiteral("/1.0/auth/").size());
    if (!m_sessions.userOf(sessionId))
        return Reply::fail(200, QStringLiteral("Invalid or expired session"), QStringLiteral("401"));
    return Reply::json(ok());
}

// No parameters or token are checked; the banner addresses are made absolute with the base.
Reply ContentApi::adsInfo(const Request &) const
{
    const QJsonObject banner{{QStringLiteral("image"), m_base.to(QStringLiteral("/pictures/ad-banner-728x90.png"))},
                             {QStringLiteral("link"), m_base.to(QStringLiteral("/"))}};
    return Reply::json(ok({{QStringLiteral("horizontal_ads"), QJsonArray{banner}}}));
}

// Rebuilt from service.json on each call, with top-level item URLs made absolute and deleted ids
// left out. Items are keyed by their "id", so when two items share an id the later one wins.
QJsonObject ContentApi::diaryItems() const
{
    QJsonObject items;
    for (const QJsonValue &value : m_catalog.service().value(QLatin1String("diary")).toArray()) {
        const QJsonObject item = m_base.expandAll(value.toObject());
        const QString id = item.value(QLatin1String("id")).toString();
        if (!m_deletedDiaryItems.contains(id))
            items.insert(id, item);
    }
    return items;
}

Reply ContentApi::diaryGallery(const Request &request) const
{
    if (auto problem = ApiParams::check(request, m_keys.foodDiaryToken, {"auth-token", "sid"}))
        return *problem;
    if (!m_sessions.userOf(request.param(QStringLiteral("sid"))))
        return sessionExpired();
    const QJsonObject items = diaryItems();
    // An empty diary answers node_data as null rather than as an empty object.
    return Reply::json(ok({{QStringLiteral("node_data"), items.isEmpty() ? QJsonValue() : QJsonValue(items)}}));
}

Reply ContentApi::diaryItem(const Request &request) const
{
    if (auto problem = ApiParams::check(request, m_keys.foodDiaryToken, {"auth-token", "id"}))
        return *problem;
    // value() of an absent key is undefined, which marks an unknown or deleted id.
    const QJsonValue item = diaryItems().value(request.param(QStringLiteral("id")));
    if (item.isUndefined())
        return Reply::fail(200, QStringLiteral("No such item"), QStringLiteral("404"));
    return Reply::json(ok({{QStringLiteral("node_data"), item}}));
}

Reply ContentApi::diaryDelete(const Request &request)
{
    if (auto problem = ApiParams::check(request, m_keys.foodDiaryToken, {"auth-token", "id"}))
        return *problem;
    const QString id = request.param(QStringLiteral("id"));
    // An id can be deleted only once: a repeated delete finds it gone and answers 404.
    if (!diaryItems().contains(id))
        return Reply::fail(200, QStringLiteral("No such item"), QStringLiteral("404"));
    m_deletedDiaryItems.insert(id);
    return Reply::json(ok());
}

Reply ContentApi::spinnerCategories(const Request &request) const
{
    if (auto problem = ApiParams::check(request, m_keys.accessToken, {"auth-token"}))
        return *problem;
    // The group name comes from service.json's spinnerGroup and selects one entry of the filter
    // groups.
    const QString group = m_catalog.service().value(QLatin1String("spinnerGroup")).toString();
    return Reply::json(ok({{QStringLiteral("categories"), m_catalog.filterGroups().value(group)}}));
}
