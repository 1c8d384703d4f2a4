#pragma once

#include <QOAuthOobReplyHandler>
#include <QVariantMap>

class LoopbackRedirectListener;

// The reply handler of our authorization-code flow: the redirect comes back to a one-shot
// loopback listener, and the token answer is read by QtNetworkAuth. It adds what the library
// leaves silent: a token request that fails (an HTTP error, or an answer without a token) is
// reported instead of only being logged, and the redirect's values reach the flow only when the
// owner has checked them and passes them on with deliver().
class OAuthRedirectHandler : public QOAuthOobReplyHandler {
    Q_OBJECT
public:
    explicit OAuthRedirectHandler(QObject *parent = nullptr);

    bool listen();
    void close();
    QString callback() const override;
    // Hands checked redirect values (fully decoded) to the flow.
    void deliver(const QVariantMap &values);

signals:
    void redirectReceived(const QVariantMap &values);
    void redirectFailed(const QString &reason);
    void tokenRequestFailed(const QString &reason);

protected:
    void networkReplyFinished(QNetworkReply *reply) override;

private:
    LoopbackRedirectListener *m_listener;
};
