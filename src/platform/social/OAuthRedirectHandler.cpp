/*
 * Wraps a loopback listener on "/callback" as a QtNetworkAuth reply handler. callback() gives the
 * listener's address. A redirect's query is decoded into a map and emitted as redirectReceived,
 * and the flow sees those values only when deliver() emits callbackReceived. The token reply is
 * checked here before the base class reads it.
 */
#include "platform/social/OAuthRedirectHandler.h"

#include "platform/social/LoopbackRedirectListener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

OAuthRedirectHandler::OAuthRedirectHandler(QObject *parent)
    : QOAuthOobReplyHandler(parent), m_listener(new LoopbackRedirectListener(QStringLiteral("/callback"), this))
{
    m_listener->setPageText(QStringLiteral("Login finished. You can close this window and return to the application."));
    connect(m_listener, &LoopbackRedirectListener::strayRequest, this, &OAuthRedirectHandler::redirectFailed);
    connect(m_listener, &LoopbackRedirectListener::redirected, this, [this](const QUrl &target) {
        QVariantMap values;
        // Query items are fully decoded, so "%20" arrives as a space. With a repeated name the
        // last value is kept, since insert replaces.
        for (const auto &[name, value] : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            values.insert(name, value);
        emit redirectReceived(values);
    });
}

bool OAuthRedirectHandler::listen()
{
    return m_listener->listen();
}

void OAuthRedirectHandler::close()
{
    m_listener->close();
}

QString OAuthRedirectHandler::callback() const
{
    return m_listener->redirectUri().toString(QUrl::FullyEncoded);
}

void OAuthRedirectHandler::deliver(const QVariantMap &values)
{
    emit callbackReceived(values);
}

void OAuthRedirectHandler::networkReplyFinished(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // peek leaves the body in the reply, so the base class can still read the same answer
    // afterwards.
    const QJsonObject answer = QJsonDocument::fromJson(reply->peek(reply->bytesAvailable())).object();
    // A 400 answer with {"error":"invalid_grant"} gives "token request failed (HTTP 400,
    // invalid_grant)". A reply with no HTTP status at all reads as status 0.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        const QString error = answer.value(QLatin1String("error")).toString();
        emit tokenRequestFailed(QStringLiteral("token request failed (HTTP %1%2)")
                                    .arg(status)
                                    .arg(error.isEmpty() ? QString() : QStringLiteral(", ") + error));
        return;
    }
    // A 200 answer without an access_token fails here and never reaches the base class.
    if (answer.value(QLatin1String("access_token")).toString().isEmpty()) {
        emit tokenRequestFailed(QStringLiteral("token answer without an access token"));
        return;
    }
    QOAuthOobReplyHandler::networkReplyFinished(reply);
}
