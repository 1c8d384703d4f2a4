/*
 * Runs the OAuth authorization-code login, then signed requests to the graph endpoint. open()
 * builds a fresh redirect handler and QOAuth2AuthorizationCodeFlow, sets its own state and a PKCE
 * pair, and sends the browser off. The redirect comes back to checkRedirect(), which checks it
 * before deliver() lets the flow exchange the code, and granted() stores the token. fail(), the
 * timer or cancel() end an attempt still in Opening. stopAttempt() tears down the handler, flow
 * and expected state on each path that ends or restarts an attempt.
 */
#include "platform/social/SocialSession.h"

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/RequestLimits.h"
#include "platform/social/OAuthRedirectHandler.h"
#include "platform/social/PkceCode.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QUrlQuery>

// An absent or malformed setting gives an empty or invalid URL, which isComplete() rejects.
SocialSession::Endpoints SocialSession::Endpoints::fromSettings()
{
    const Settings &settings = Settings::sharedSettings();
    Endpoints endpoints;
    endpoints.authorize = QUrl(settings.value(SettingKey::SocialAuthorizeUrl));
    endpoints.token = QUrl(settings.value(SettingKey::SocialTokenUrl));
    endpoints.graph = QUrl(settings.value(SettingKey::SocialGraphUrl));
    endpoints.feedDialog = QUrl(settings.value(SettingKey::SocialFeedDialogUrl));
    endpoints.clientId = settings.value(SettingKey::SocialClientId);
    return endpoints;
}

bool SocialSession::Endpoints::isComplete() const
{
    // The feed dialog address takes no part in this check; a login needs only authorize, token,
    // graph and a client id.
    return authorize.isValid() && !authorize.isEmpty() && token.isValid() && !token.isEmpty()
           && graph.isValid() && !graph.isEmpty() && !clientId.isEmpty();
}

SocialSession::SocialSession(QObject *parent) : QObject(parent)
{
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        // m_awaited names the current wait, so the message tells a browser wait from a token wait.
        fail(QStringLiteral("no answer from %1 within %2 ms").arg(m_awaited).arg(m_timeLimit.interval()));
    });
}

SocialSession::~SocialSession() = default;

void SocialSession::open(const QStringList &scopes)
{
    // The previous attempt is torn down and the old token cleared first, so a late signal from
    // that attempt cannot act on this one.
    stopAttempt();
    m_token.clear();
    m_state = State::Opening;
    // Endpoints that are already complete are kept; the settings are read only when they are not.
    if (!m_endpoints.isComplete())
        m_endpoints = Endpoints::fromSettings();
    if (!m_endpoints.isComplete()) {
        fail(QStringLiteral("the social-login endpoints are not configured"));
        return;
    }
    m_handler = new OAuthRedirectHandler(this);
    if (!m_handler->listen()) {
        fail(QStringLiteral("no loopback listener for the redirect"));
        return;
    }
    m_flow = new QOAuth2AuthorizationCodeFlow(NetworkAccess::manager(), this);
    m_flow->setReplyHandler(m_handler);
    m_flow->setAuthorizationUrl(m_endpoints.authorize);
    m_flow->setAccessTokenUrl(m_endpoints.token);
    m_flow->setClientIdentifier(m_endpoints.clientId);
    m_flow->setScope(scopes.join(QLatin1Char(' ')));
    // QtNetworkAuth 6.4 draws its own state from a seeded generator and knows no PKCE.
    m_expectedState = QString::fromLatin1(PkceCode::randomToken(24));
    m_flow->setState(m_expectedState);
    const PkceCode pkce = PkceCode::generate();
    // The lambda holds its own copy of the pair, so the challenge goes with this attempt's
    // authorization request and the matching verifier with its token request.
    m_flow->setModifyParametersFunction([pkce](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(pkce.challenge));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(pkce.verifier));
        }
    });
    // Redirect values reach checkRedirect first; the flow receives them only through deliver().
    connect(m_handler, &OAuthRedirectHandler::redirectReceived, this, &SocialSession::checkRedirect);
    connect(m_handler, &OAuthRedirectHandler::redirectFailed, this, &SocialSession::fail);
    connect(m_handler, &OAuthRedirectHandler::tokenRequestFailed, this, &SocialSession::fail);
    connect(m_flow, &QAbstractOAuth::granted, this, &SocialSession::granted);
    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &url) {
        if (!QDesktopServices::openUrl(url))
            fail(QStringLiteral("no web browser could be opened"));
    });
    m_awaited = QStringLiteral("the browser");
    m_timeLimit.start(m_timeLimitMs);
    qCInfo(lcSocial) << "login: waiting for the browser on" << m_handler->callback();
    m_flow->grant();
}

void SocialSession::checkRedirect(const QVariantMap &values)
{
    // Values that arrive after the attempt has ended are ignored.
    if (m_state != State::Opening || !m_handler)
        return;
    const QString error = values.value(QStringLiteral("error")).toString();
    if (!error.isEmpty()) {
        fail(QStringLiteral("the provider answered %1").arg(error));
        return;
    }
    // A redirect that does not carry this attempt's state may have been forged by another page.
    if (values.value(QStringLiteral("state")).toString() != m_expectedState) {
        fail(QStringLiteral("the redirect's state does not belong to this login"));
        return;
    }
    if (values.value(QStringLiteral("code")).toString().isEmpty()) {
        fail(QStringLiteral("the redirect carries no authorization code"));
        return;
    }
    // The viewer is done in the browser; what is left is one request to the provider, which
    // gets the time of any service answer rather than the viewer's.
    m_awaited = QStringLiteral("the provider's token answer");
    // For the token exchange the timer restarts with the shorter of the viewer's limit and the
    // service-answer deadline.
    m_timeLimit.start(qMin(m_timeLimitMs, RequestLimits::forKind(RequestKind::ServiceAnswer).deadlineMs));
    m_handler->deliver(values);
}

void SocialSession::granted()
{
    if (m_state != State::Opening || !m_flow)
        return;
    m_token = m_flow->token();
    // The handler and flow are gone before the state becomes Open, and fail() returns once the
    // state is not Opening, so no late signal can undo the login.
    stopAttempt();
    m_state = State::Open;
    CredentialStore::sharedStore().setPassword(QLatin1String(kTokenKey), m_token);
    qCInfo(lcSocial) << "login: session open";
    emit stateChanged(m_state, QString());
}

void SocialSession::fail(const QString &reason)
{
    // Only an attempt in progress can fail. Once the state is Open or Closed, later failures are
    // dropped and no second stateChanged is emitted.
    if (m_state != State::Opening)
        return;
    qCInfo(lcSocial) << "login failed:" << reason;
    stopAttempt();
    m_token.clear();
    m_state = State::ClosedLoginFailed;
    emit stateChanged(m_state, reason);
}

void SocialSession::cancel()
{
    fail(QStringLiteral("cancelled"));
}

void SocialSession::closeAndClearToken()
{
    stopAttempt();
    m_token.clear();
    // Unlike fail() and granted(), this emits no stateChanged.
    m_state = State::Closed;
    CredentialStore::sharedStore().removePassword(QLatin1String(kTokenKey));
}

void SocialSession::stopAttempt()
{
    m_timeLimit.stop();
    if (m_handler) {
        m_handler->close();
        m_handler->disconnect(this);
        // deleteLater rather than delete, because this can run inside a signal sent by the handler
        // or the flow itself.
        m_handler->deleteLater();
    }
    if (m_flow) {
        m_flow->disconnect(this);
        m_flow->deleteLater();
    }
    m_handler = nullptr;
    m_flow = nullptr;
    m_expectedState.clear();
}

void SocialSession::getGraph(const QString &path, const QList<QPair<QString, QString>> &query,
                             std::function<void(std::optional<QVariantMap>)> done)
{
    if (m_token.isEmpty() || !m_endpoints.graph.isValid()) {
        // Without a token or graph address the callback still runs, but later from the event loop,
        // so callers see the same order either way.
        QMetaObject::invokeMethod(this, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QUrl url = m_endpoints.graph;
    // The path is appended after a slash: a graph path "/v2" and a path "me" give "/v2/me".
    url.setPath(url.path() + QLatin1Char('/') + path);
    QUrlQuery urlQuery;
    for (const auto &[name, value] : query)
        urlQuery.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(urlQuery);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + m_token.toLatin1());
    request.setTransferTimeout(RequestLimits::forKind(RequestKind::ServiceAnswer).deadlineMs);
    QNetworkReply *reply = NetworkAccess::manager()->get(request);
    // This session is the connection's context, so the callback is dropped if the session is
    // destroyed before the reply finishes.
    connect(reply, &QNetworkReply::finished, this, [reply, path, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonDocument json = QJsonDocument::fromJson(reply->readAll());
        // Any status but 200, or a body that is not a JSON object, gives nullopt; a reply with no
        // HTTP status at all reads as status 0.
        if (status != 200 || !json.isObject()) {
            qCInfo(lcSocial) << "graph request" << path << "failed: HTTP" << status << reply->errorString();
            done(std::nullopt);
            return;
        }
        done(json.object().toVariantMap());
    });
}
