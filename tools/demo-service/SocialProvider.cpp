/*
 * Acts as an OAuth provider with a small social graph. authorize() checks the client and the
 * loopback redirect, then redirects back with a one-time code bound to the redirect URI, the PKCE
 * challenge and the user. token() consumes that code, checks the redirect and the verifier, and
 * maps a new random bearer token to the user. profile(), publish() and feedDialog() find the user
 * through userOfToken(); both posting paths append to the shared feedPosts through addPost().
 * tweetIntent() only renders a page.
 */
#include "SocialProvider.h"

#include "BaseUrl.h"
#include "Catalog.h"
#include "Router.h"
#include "ServiceKeys.h"
#include "ServiceState.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {
Reply oauthError(const QString &error, const QString &description)
{
    return Reply::json({{QStringLiteral("error"), error},
                        {QStringLiteral("error_description"), description}}, 400);
}

QString withQuery(const QString &uri, const QUrlQuery &extra)
{
    QUrl url(uri);
    QUrlQuery query(url);
    for (const auto &[name, value] : extra.queryItems())
        query.addQueryItem(name, value);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}
} // namespace

void SocialProvider::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    const QStringList post = {QStringLiteral("POST")};
    router.route(get, QStringLiteral("/oauth/authorize"), [this](const Request &r) { return authorize(r); });
    router.route(post, QStringLiteral("/oauth/token"), [this](const Request &r) { return token(r); });
    router.route(get, QStringLiteral("/graph/me"), [this](const Request &r) { return profile(r); });
    router.route(post, QStringLiteral("/graph/me/feed"), [this](const Request &r) { return publish(r); });
    router.route(get, QStringLiteral("/dialog/feed"), [this](const Request &r) { return feedDialog(r); });
    router.route(get, QStringLiteral("/intent/tweet"), [](const Request &r) { return tweetIntent(r); });
}

bool SocialProvider::isLoopbackRedirect(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    const QString host = url.host();
    return url.isValid() && url.scheme() == QLatin1String("http")
           && (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")
               || host == QLatin1String("::1"));
}

QJsonObject SocialProvider::profileOf(const QString &userId) const
{
    // Searches the catalogue profiles by "id". An empty result means the user is unknown, which
    // authorize() turns into access_denied.
    for (const QJsonValue &value : m_catalog.socialProfiles()) {
        const QJsonObject profile = value.toObject();
        if (profile.value(QLatin1String("id")).toString() == userId)
            return profile;
    }
    return {};
}

QString SocialProvider::randomToken()
{
    // Six 32-bit words are 24 random bytes, which unpadded base64url turns into 32 characters
    // usable in URLs and forms.
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Reply SocialProvider::authorize(const Request &request)
{
    const QString redirectUri = request.param(QStringLiteral("redirect_uri"));
    // Client and redirect errors are answered directly, not redirected, because no acceptable
    // redirect URI has been confirmed yet.
    if (request.param(QStringLiteral("client_id")) != m_keys.socialClientId)
        return Reply::text(QStringLiteral("unknown client_id\n"), 400);
    if (!isLoopbackRedirect(redirectUri))
        return Reply::text(QStringLiteral("redirect_uri must be an http loopback address\n"), 400);
    QUrlQuery answer;
    // This error redirects without the state parameter; only the answers further down echo it.
    if (request.param(QStringLiteral("response_type")) != QLatin1String("code")) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("unsupported_response_type"));
        return Reply::redirect(withQuery(redirectUri, answer));
    }
    const QJsonArray profiles = m_catalog.socialProfiles();
    // Without a "user" parameter the first catalogue profile logs in. A "user" that matches no
    // profile is denied below.
    const QString userId = request.hasParam(QStringLiteral("user"))
                               ? request.param(QStringLiteral("user"))
                               : profiles.first().toObject().value(QLatin1String("id")).toString();
    // The checks run in order. A missing challenge is invalid_request; then "deny=1" or an unknown
    // user is access_denied. Only after both is a code stored, with the redirect URI, challenge,
    // method and user it was issued for.
    if (request.param(QStringLiteral("code_challenge")).isEmpty()) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("invalid_request"));
        answer.addQueryItem(QStringLiteral("error_description"), QStringLiteral("code_challenge required"));
    } else if (request.param(QStringLiteral("deny")) == QLatin1String("1") || profileOf(userId).isEmpty()) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        const QString code = randomToken();
        m_codes.insert(code, {redirectUri, request.param(QStringLiteral("code_challenge")),
                              request.param(QStringLiteral("code_challenge_method")), userId});
        answer.addQueryItem(QStringLiteral("code"), code);
    }
    // state is echoed unchanged on success and on these errors, so the client can match the answer
    // to its request.
    if (request.hasParam(QStringLiteral("state")))
        answer.addQueryItem(QStringLiteral("state"), request.param(QStringLiteral("state")));
    return Reply::redirect(withQuery(redirectUri, answer));
}

bool SocialProvider::verifierMatches(const Grant &grant, const QString &verifier)
{
    // "plain" compares the verifier as it is. Any other method, including none, is treated as
    // S256: the unpadded base64url SHA-256 of the verifier must equal the challenge. An empty
    // verifier never passes that branch.
    if (grant.challengeMethod == QLatin1String("plain"))
        return verifier == grant.challenge;
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return !verifier.isEmpty()
           && digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                  == grant.challenge.toLatin1();
}

Reply SocialProvider::token(const Request &request)
{
    // The token call's fields come from the urlencoded body, not the query.
    if (request.formValue(QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
        return oauthError(QStringLiteral("unsupported_grant_type"), QStringLiteral("only authorization_code"));
    if (request.formValue(QStringLiteral("client_id")) != m_keys.socialClientId)
        return oauthError(QStringLiteral("invalid_client"), QStringLiteral("unknown client_id"));
    // A code is good for one exchange, whatever its outcome.
    const auto grant = m_codes.take(request.formValue(QStringLiteral("code")));
    // An unknown or already used code yields an empty Grant, whose empty userId fails here.
    // redirect_uri must exactly equal the one sent to authorize().
    if (grant.userId.isEmpty() || grant.redirectUri != request.formValue(QStringLiteral("redirect_uri"))
        || !verifierMatches(grant, request.formValue(QStringLiteral("code_verifier"))))
        return oauthError(QStringLiteral("invalid_grant"), QStringLiteral("code, redirect_uri or verifier wrong"));
    const QString accessToken = randomToken();
    m_tokens.insert(accessToken, grant.userId);
    // expires_in is only reported; userOfToken() checks no expiry.
    return Reply::json({{QStringLiteral("access_token"), accessToken},
                        {QStringLiteral("token_type"), QStringLiteral("bearer")},
                        {QStringLiteral("expires_in"), 3600},
                        {QStringLiteral("scope"), QStringLiteral("basic_info email")}});
}

QString SocialProvider::userOfToken(const Request &request) const
{
    // A Bearer header, with either case of its first letter, overrides the access_token query
    // item. The form body is read only when neither gave a token. An unknown token maps to an
    // empty user id.
    QString token = request.param(QStringLiteral("access_token"));
    const QByteArray authorization = request.header("authorization");
    if (authorization.startsWith("Bearer ") || authorization.startsWith("bearer "))
        token = QString::fromLatin1(authorization.mid(7).trimmed());
    if (token.isEmpty())
        token = request.formValue(QStringLiteral("access_token"));
    return m_tokens.value(token);
}

Reply SocialProvider::profile(const Request &request) const
{
    const QString userId = userOfToken(request);
    if (userId.isEmpty()) {
        const QJsonObject error{{QStringLiteral("message"), QStringLiteral("Invalid OAuth access token")},
                                {QStringLiteral("code"), 190}};
        return Reply::json({{QStringLiteral("error"), error}}, 401);
    }
    // The answer is a copy of the catalogue profile with picture, link and installed added; the
    // catalogue is not changed.
    QJsonObject profile = profileOf(userId);
    const QString picture = m_base.to(QStringLiteral("/pictures/user-%1-100x100.png").arg(userId));
    profile.insert(QStringLiteral("picture"),
                   QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("url"), picture}}}});
    profile.insert(QStringLiteral("link"), m_base.to(QStringLiteral("/people/") + userId));
    profile.insert(QStringLiteral("installed"), true);
    return Reply::json(profile);
}

QString SocialProvider::addPost(const QString &userId, const QJsonObject &story)
{
    // An id joins the user id with the overall post count plus one, across all users, so user "7"
    // making the third post overall gets "7_3".
    const QString postId = QStringLiteral("%1_%2").arg(userId).arg(m_state.feedPosts.size() + 1);
    QJsonObject post = story;
    post.insert(QStringLiteral("id"), postId);
    m_state.feedPosts.append(post);
    return postId;
}

Reply SocialProvider::publish(const Request &request)
{
    const QString userId = userOfToken(request);
    if (userId.isEmpty())
        return Reply::json({{QStringLiteral("error"), QStringLiteral("invalid_token")}}, 401);
    QJsonObject story;
    // Missing fields are stored as empty strings, so every post has all five keys.
    for (const char *field : {"link", "name", "caption", "description", "picture"})
        story.insert(QLatin1String(field), request.formValue(QLatin1String(field)));
    return Reply::json({{QStringLiteral("id"), addPost(userId, story)}});
}

Reply SocialProvider::feedDialog(const Request &request)
{
    const QString redirectUri = request.param(QStringLiteral("redirect_uri"));
    if (!isLoopbackRedirect(redirectUri))
        return Reply::text(QStringLiteral("redirect_uri must be an http loopback address\n"), 400);
    QUrlQuery answer;
    if (request.param(QStringLiteral("cancel")) != QLatin1String("1")) {
        QString userId = userOfToken(request);
        // Unlike publish(), this needs no valid token: the first catalogue profile posts instead,
        // and the story fields come from the query.
        if (userId.isEmpty())
            userId = m_catalog.socialProfiles().first().toObject().value(QLatin1String("id")).toString();
        QJsonObject story;
        for (const char *field : {"link", "name", "caption", "description", "picture"})
            story.insert(QLatin1String(field), request.param(QLatin1String(field)));
        answer.addQueryItem(QStringLiteral("post_id"), addPost(userId, story));
    }
    return Reply::redirect(withQuery(redirectUri, answer));
}

Reply SocialProvider::tweetIntent(const Request &request)
{
    const QString text = request.param(QStringLiteral("text"));
    if (text.isEmpty())
        return Reply::text(QStringLiteral("text is required\n"), 400);
    const QString url = request.param(QStringLiteral("url"));
    // Both values are HTML-escaped. The page only shows the text and link; nothing is stored.
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Post</title></head>"
                                        "<body><h1>Post this?</h1><pre>%1</pre><p>%2</p>"
                                        "<p>(demo service: nothing is posted)</p></body></html>\n")
                             .arg(text.toHtmlEscaped(), url.toHtmlEscaped());
    return Reply::raw(page.toUtf8(), "text/html; charset=utf-8");
}
