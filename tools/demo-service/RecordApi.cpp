/*
 * Answers the record-style endpoints: channel list, recipe details, favourites, password and
 * social login, logout, launch message, search and filter categories. Every handler first runs
 * check, which validates the listed parameters and the access token through ApiParams. Handlers
 * that act for a user use checkSession, which also maps session-id to a user through SessionStore.
 * Data come from the Catalog with URLs expanded against BaseUrl, and successful answers get status
 * "ok" from ok(). Several failures are sent with HTTP status 200 and the real code in the body.
 */
#include "RecordApi.h"

#include "ApiParams.h"
#include "BaseUrl.h"
#include "BrowseApi.h"
#include "Catalog.h"
#include "Router.h"
#include "ServiceKeys.h"
#include "ServiceState.h"
#include "SessionStore.h"
#include "TeaserJson.h"

namespace {
const QStringList kGet = {QStringLiteral("GET")};
const QStringList kPost = {QStringLiteral("POST")};

// Overwrites any status already present in the object.
QJsonObject ok(QJsonObject object = {})
{
    object.insert(QStringLiteral("status"), QStringLiteral("ok"));
    return object;
}
} // namespace

RecordApi::RecordApi(const Catalog &catalog, SessionStore &sessions, const ServiceState &state,
                     const ServiceKeys &keys, const BaseUrl &base, TokenOwner socialUserOfToken)
    : m_catalog(catalog), m_sessions(sessions), m_state(state), m_keys(keys), m_base(base)
    , m_socialUserOfToken(std::move(socialUserOfToken))
{
}

void RecordApi::addRoutes(Router &router)
{
    // Two binders are needed because pointers to const and non-const member functions have
    // different types.
    auto bind = [this](Reply (RecordApi::*handler)(const Request &)) {
        return [this, handler](const Request &request) { return (this->*handler)(request); };
    };
    auto bindConst = [this](Reply (RecordApi::*handler)(const Request &) const) {
        return [this, handler](const Request &request) { return (this->*handler)(request); };
    };
    router.route(kGet, QStringLiteral("/index.php"), bindConst(&RecordApi::channelList));
    router.route(kGet, QStringLiteral("/recipeInfo.php"), bindConst(&RecordApi::recipeInfo));
    router.route(kGet, QStringLiteral("/addFavorite.php"), bind(&RecordApi::addFavorite));
    router.route(kGet, QStringLiteral("/removeFavorite.php"), bind(&RecordApi::removeFavorite));
    router.route(kGet, QStringLiteral("/getFavorites.php"), bindConst(&RecordApi::favorites));
    router.route(kPost, QStringLiteral("/login.php"), bind(&RecordApi::login));
    router.route(kPost, QStringLiteral("/tplogin.php"), bind(&RecordApi::thirdPartyLogin));
    router.route(kPost, QStringLiteral("/logout.php"), bind(&RecordApi::logout));
    router.route(kGet, QStringLiteral("/action.php"), bindConst(&RecordApi::launchMessage));
    router.route(kGet, QStringLiteral("/recipes.php"), bindConst(&RecordApi::search));
    router.route(kGet, QStringLiteral("/categoryMapper.php"), bindConst(&RecordApi::filterCategories));
}

std::optional<Reply> RecordApi::check(const Request &request,
                                      std::initializer_list<const char *> names) const
{
    // Returns a ready error reply when the request fails the check, and nothing when the handler
    // may go on.
    return ApiParams::check(request, m_keys.accessToken, names);
}

std::optional<Reply> RecordApi::checkSession(const Request &request,
                                             std::initializer_list<const char *> names,
                                             QString *user) const
{
    // Parameter problems are reported before the session is looked up.
    if (auto problem = check(request, names))
        return problem;
    // user is written only when the session is known.
    const auto owner = m_sessions.userOf(request.param(QStringLiteral("session-id")));
    if (owner) {
        *user = *owner;
        return std::nullopt;
    }
    // An unknown session gives a body with status "fail", code "401" in data and an empty results
    // array.
    const QJsonObject data{{QStringLiteral("code"), QStringLiteral("401")},
                           {QStringLiteral("description"), QStringLiteral("Invalid or expired session")}};
    return Reply::json({{QStringLiteral("status"), QStringLiteral("fail")},
                        {QStringLiteral("data"), data},
                        {QStringLiteral("results"), QJsonArray()}});
}

Reply RecordApi::channelList(const Request &request) const
{
    if (auto problem = check(request, {"appId", "siteId", "auth-token", "version", "deviceId"}))
        return *problem;
    QJsonArray channels;
    for (const CatalogChannel &channel : m_catalog.channels()) {
        channels.append(QJsonObject{{QStringLiteral("name"), channel.name},
                                    {QStringLiteral("url"), BrowseApi::channelUrl(m_base, channel.id)}});
    }
    // The answer starts from the catalogue's "ads" object with its URLs expanded, then gains the
    // channel list.
    QJsonObject answer = m_base.expandAll(m_catalog.service().value(QLatin1String("ads")).toObject());
    answer.insert(QStringLiteral("channels"), channels);
    return Reply::json(ok(answer));
}

Reply RecordApi::recipeInfo(const Request &request) const
{
    if (auto problem = check(request, {"searchType", "appId", "auth-token", "nid", "deviceId"}))
        return *problem;
    // Only searchType=nid is accepted; any other value gets a 400.
    if (request.param(QStringLiteral("searchType")) != QLatin1String("nid"))
        return Reply::fail(400, QStringLiteral("searchType must be nid"), QStringLiteral("400"));
    const CatalogTeaser *teaser = m_catalog.teaserById(request.param(QStringLiteral("nid")));
    if (!teaser)
        return Reply::fail(404, QStringLiteral("No such recipe"), QStringLiteral("404"));
    return Reply::json(ok({{QStringLiteral("node_data"), m_base.expandAll(teaser->detail)}}));
}

Reply RecordApi::addFavorite(const Request &request)
{
    QString user;
    if (auto problem = checkSession(request, {"appId", "siteId", "auth-token", "session-id", "videoId"}, &user))
        return *problem;
    const QString videoId = request.param(QStringLiteral("videoId"));
    // Only ids the catalogue knows can be added. An unknown id is answered with HTTP 200 and code
    // 404 in the body.
    if (!m_catalog.teaserByNodeId(videoId))
        return Reply::fail(200, QStringLiteral("No such video"), QStringLiteral("404"));
    m_sessions.addFavorite(user, videoId);
    return Reply::json(ok());
}

Reply RecordApi::removeFavorite(const Request &request)
{
    QString user;
    if (auto problem = checkSession(request, {"appId", "siteId", "auth-token", "session-id", "videoId"}, &user))
        return *problem;
    // Removing an id that is not a favourite reports code 404 in the body, still with HTTP 200.
    if (!m_sessions.removeFavorite(user, request.param(QStringLiteral("videoId"))))
        return Reply::fail(200, QStringLiteral("Not a favorite"), QStringLiteral("404"));
    return Reply::json(ok());
}

Reply RecordApi::favorites(const Request &request) const
{
    QString user;
    if (auto problem = checkSession(request, {"appId", "siteId", "auth-token", "version", "session-id"}, &user))
        return *problem;
    std::vector<const CatalogTeaser *> teasers;
    // Favourites whose video is no longer in the catalogue are skipped, so the count passed on
    // equals the teasers found.
    for (const QString &videoId : m_sessions.favorites(user)) {
        if (const CatalogTeaser *teaser = m_catalog.teaserByNodeId(videoId))
            teasers.push_back(teaser);
    }
    return Reply::json(TeaserJson::list(teasers, qsizetype(teasers.size()), m_base));
}

Reply RecordApi::login(const Request &request)
{
    if (auto problem = check(request, {"appId", "siteId", "auth-token", "deviceId"}))
        return *problem;
    // Credentials come from the form body, and both must be non-empty.
    const QString user = request.formValue(QStringLiteral("user"));
    const QString password = request.formValue(QStringLiteral("pass"));
    if (user.isEmpty() || password.isEmpty())
        return Reply::fail(400, QStringLiteral("user and pass are required"), QStringLiteral("400"));
    QString sessionId;
    // Rejected falls through to the 401 after the switch.
    switch (m_sessions.login(user, password, &sessionId)) {
    case SessionStore::Login::Session:
        return Reply::json(ok({{QStringLiteral("session-id"), sessionId}}));
    // A known account that may not log in now gets code 423 with HTTP 200.
    case SessionStore::Login::NoSession:
        return Reply::fail(200, QStringLiteral("Account cannot log in now"), QStringLiteral("423"));
    case SessionStore::Login::Rejected:
        break;
    }
    return Reply::fail(401, QStringLiteral("Invalid username or password"), QStringLiteral("401"));
}

Reply RecordApi::thirdPartyLogin(const Request &request)
{
    if (auto problem = check(request, {"appId", "siteId", "auth-token", "deviceId"}))
        return *problem;
    // id must be non-empty, so an empty owner from the token lookup (unknown token, or no provider
    // yet) never matches it.
    const QString id = request.formValue(QStringLiteral("id"));
    if (id.isEmpty() || request.formValue(QStringLiteral("service")) != QLatin1String("facebook"))
        return Reply::fail(200, QStringLiteral("id and service=facebook are required"), QStringLiteral("400"));
    // An id alone proves nothing: the provider must know the token as this user's.
    if (m_socialUserOfToken(request.formValue(QStringLiteral("access_token"))) != id)
        return Reply::fail(200, QStringLiteral("the access token does not belong to this id"), QStringLiteral("401"));
    // The session belongs to the user name "facebook:" followed by the id.
    const QString sessionId = m_sessions.openSession(QStringLiteral("facebook:") + id);
    return Reply::json(ok({{QStringLiteral("session-id"), sessionId}}));
}

Reply RecordApi::logout(const Request &request)
{
    if (auto problem = check(request, {"appId", "siteId", "auth-token", "session-id"}))
        return *problem;
    // Checks the session directly instead of through checkSession, so an unknown session gets HTTP
    // 200 with code 401 instead of checkSession's fail body.
    if (!m_sessions.logout(request.param(QStringLiteral("session-id"))))
        return Reply::fail(200, QStringLiteral("Invalid or expired session"), QStringLiteral("401"));
    return Reply::json(ok());
}

Reply RecordApi::launchMessage(const Request &request) const
{
    if (auto problem = check(request, {"appId", "siteId", "auth-token", "version", "deviceId",
                                       "platform", "deviceType", "platformVersion", "appVersion",
                                       "appName", "bundleId"}))
        return *problem;
    const QString deviceType = request.param(QStringLiteral("deviceType"));
    // This runs only after check has passed for all eleven listed parameters.
    if (deviceType != QLatin1String("tablet") && deviceType != QLatin1String("phone"))
        return Reply::fail(400, QStringLiteral("deviceType must be tablet or phone"), QStringLiteral("400"));
    // The stored answer is copied, so expanding its data leaves the state untouched. A data value
    // that is not an object is sent unchanged.
    QJsonObject answer = m_state.launchAnswer;
    if (answer.value(QLatin1String("data")).isObject())
        answer.insert(QStringLiteral("data"), m_base.expandAll(answer.value(QLatin1String("data")).toObject()));
    return Reply::json(answer);
}

Reply RecordApi::search(const Request &request) const
{
    if (auto problem = check(request, {"searchType", "keys", "appId", "siteId", "auth-token"}))
        return *problem;
    if (request.param(QStringLiteral("searchType")) != QLatin1String("search"))
        return Reply::fail(400, QStringLiteral("searchType must be search"), QStringLiteral("400"));
    // The limit comes from the service's "searchLimit" and is 30 when absent. filters is passed on
    // as given, possibly empty.
    const int limit = m_catalog.service().value(QLatin1String("searchLimit")).toInt(30);
    const auto found = m_catalog.search(request.param(QStringLiteral("keys")),
                                        request.param(QStringLiteral("filters")), limit);
    return Reply::json(TeaserJson::list(found, qsizetype(found.size()), m_base));
}

Reply RecordApi::filterCategories(const Request &request) const
{
    if (auto problem = check(request, {"appId", "siteId", "deviceId", "auth-token", "version"}))
        return *problem;
    QJsonObject answer = m_catalog.filterGroups();
    // type is added before ok(), so the answer holds the filter groups plus type "filters" and
    // status "ok".
    answer.insert(QStringLiteral("type"), QStringLiteral("filters"));
    return Reply::json(ok(answer));
}
