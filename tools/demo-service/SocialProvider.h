#pragma once

#include "Reply.h"
#include "Request.h"

#include <QHash>
#include <QJsonObject>

class BaseUrl;
class Catalog;
class Router;
struct ServiceKeys;
struct ServiceState;

// The social-login provider: authorization-code flow for native apps with PKCE (required; S256
// or plain) and redirects only to loopback addresses, the "me" profile and feed publication.
// The authorize step approves at once for the catalogue's first social profile (or the one
// named by "user"), or refuses with access_denied when asked with "deny=1" (a user saying no).
class SocialProvider {
public:
    SocialProvider(const Catalog &catalog, ServiceState &state, const ServiceKeys &keys,
                   const BaseUrl &base)
        : m_catalog(catalog), m_state(state), m_keys(keys), m_base(base) {}
    void addRoutes(Router &router);

private:
    struct Grant {
        QString redirectUri;
        QString challenge;
        QString challengeMethod;
        QString userId;
    };

    Reply authorize(const Request &request);
    Reply token(const Request &request);
    Reply profile(const Request &request) const;
    Reply publish(const Request &request);
    Reply feedDialog(const Request &request);
    // The network's web page for a post: shows what would be posted.
    static Reply tweetIntent(const Request &request);

    QJsonObject profileOf(const QString &userId) const;
    // The user of the request's access token (Bearer header or access_token), or empty.
    QString userOfToken(const Request &request) const;
public:
    // The user an access token was given to, or empty.
    QString userOfAccessToken(const QString &token) const { return token.isEmpty() ? QString() : m_tokens.value(token); }
private:
    QString addPost(const QString &userId, const QJsonObject &story);
    static bool isLoopbackRedirect(const QString &uri);
    static bool verifierMatches(const Grant &grant, const QString &verifier);
    static QString randomToken();

    const Catalog &m_catalog;
    ServiceState &m_state;
    const ServiceKeys &m_keys;
    const BaseUrl &m_base;
    QHash<QString, Grant> m_codes;
    QHash<QString, QString> m_tokens; // access token -> user id
};
