#pragma once

#include "Reply.h"
#include "Request.h"

#include <functional>
#include <initializer_list>
#include <optional>

class BaseUrl;
class Catalog;
class Router;
class SessionStore;
struct ServiceKeys;
struct ServiceState;

// The record API: channel list with ad settings, recipe information, favorites, login and
// logout, launch message, search and the filter categories.
class RecordApi {
public:
    // socialUserOfToken: the social provider's user of an access token, or empty.
    using TokenOwner = std::function<QString(const QString &accessToken)>;
    RecordApi(const Catalog &catalog, SessionStore &sessions, const ServiceState &state,
              const ServiceKeys &keys, const BaseUrl &base, TokenOwner socialUserOfToken);
    void addRoutes(Router &router);

private:
    Reply channelList(const Request &request) const;
    Reply recipeInfo(const Request &request) const;
    Reply addFavorite(const Request &request);
    Reply removeFavorite(const Request &request);
    Reply favorites(const Request &request) const;
    Reply login(const Request &request);
    Reply thirdPartyLogin(const Request &request);
    Reply logout(const Request &request);
    Reply launchMessage(const Request &request) const;
    Reply search(const Request &request) const;
    Reply filterCategories(const Request &request) const;

    std::optional<Reply> check(const Request &request,
                               std::initializer_list<const char *> names) const;
    // check(), then the "session-id": the problem answer, or nothing and the user in *user.
    std::optional<Reply> checkSession(const Request &request,
                                      std::initializer_list<const char *> names, QString *user) const;

    const Catalog &m_catalog;
    SessionStore &m_sessions;
    const ServiceState &m_state;
    const ServiceKeys &m_keys;
    const BaseUrl &m_base;
    TokenOwner m_socialUserOfToken;
};
