#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// Accounts, sessions and each user's favorites. A session lives until its logout; favorites
// belong to the user, so every session of a user sees the same list.
class SessionStore {
public:
    explicit SessionStore(const QJsonArray &accounts) : m_accounts(accounts) {}

    enum class Login { Session, NoSession, Rejected };
    // Checks user name and password; on Session, *sessionId names the new session.
    Login login(const QString &user, const QString &password, QString *sessionId);
    // A session for a user known by another service ("facebook:<id>").
    QString openSession(const QString &userKey);
    bool logout(const QString &sessionId);

    // The user of a session, or nothing when the session is unknown.
    std::optional<QString> userOf(const QString &sessionId) const;
    // Favorites by video id, oldest first. Adding twice keeps one entry.
    void addFavorite(const QString &user, const QString &videoId);
    bool removeFavorite(const QString &user, const QString &videoId);
    QStringList favorites(const QString &user) const { return m_favorites.value(user); }

private:
    static QString newSessionId();

    QJsonArray m_accounts;
    QHash<QString, QString> m_sessions; // session id -> user key
    QHash<QString, QStringList> m_favorites;
};
