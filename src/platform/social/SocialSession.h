#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class OAuthRedirectHandler;
class QOAuth2AuthorizationCodeFlow;

// A session with the social network, as a native app does it (RFC 8252): the authorization-code
// flow runs in the system browser and comes back to a one-shot listener on 127.0.0.1; the code
// is bound to this client with PKCE (S256) and the redirect to this attempt with a `state` from
// the system's secure random generator, both checked. The access token lives in memory and in
// the credential store only; it never goes into a URL, a log line or a settings file.
// An attempt that gets no answer within the time limit closes as a failed login.
class SocialSession : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Opening, Open, ClosedLoginFailed };
    Q_ENUM(State)

    struct Endpoints {
        QUrl authorize;
        QUrl token;
        QUrl graph;      // base of the profile ("me") and other graph paths
        QUrl feedDialog;
        QString clientId;
        static Endpoints fromSettings();
        bool isComplete() const;
    };

    static constexpr auto kTokenKey = "SocialAccessToken"; // credential store entry
    static constexpr int kDefaultTimeLimitMs = 3 * 60 * 1000;

    explicit SocialSession(QObject *parent = nullptr);
    ~SocialSession() override;

    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::Open; }
    QString accessToken() const { return m_token; }
    void setEndpoints(const Endpoints &endpoints) { m_endpoints = endpoints; }
    Endpoints endpoints() const { return m_endpoints; }
    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }
    int timeLimitMs() const { return m_timeLimitMs; }

    // Starts a login in the system browser with the given scopes; the outcome arrives as
    // stateChanged (Open, or ClosedLoginFailed with an error text). A running attempt is
    // abandoned first.
    void open(const QStringList &scopes);
    // Gives up a running attempt as a failed login (for a Cancel button).
    void cancel();
    // Forgets the token everywhere (memory and credential store) and stops any attempt.
    void closeAndClearToken();

    // GET <graph>/<path> with the query and the token as a bearer header; the JSON object, or
    // nothing on any failure.
    void getGraph(const QString &path, const QList<QPair<QString, QString>> &query,
                  std::function<void(std::optional<QVariantMap>)> done);

signals:
    void stateChanged(SocialSession::State state, const QString &error);

private:
    void fail(const QString &reason);
    void checkRedirect(const QVariantMap &values);
    void granted();
    void stopAttempt();

    Endpoints m_endpoints;
    State m_state = State::Closed;
    QString m_token;
    QString m_expectedState;
    QByteArray m_verifier;
    QPointer<QOAuth2AuthorizationCodeFlow> m_flow;
    QPointer<OAuthRedirectHandler> m_handler;
    QTimer m_timeLimit;
    QString m_awaited; // what the time limit waits for, for the log
    int m_timeLimitMs = kDefaultTimeLimitMs;
};
