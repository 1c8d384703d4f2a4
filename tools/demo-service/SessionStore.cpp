/*
 * Checks logins against the account list and maps random session ids to user keys. Favorites are
 * stored per user key, not per session, so every session of one user shares them. Only logout()
 * removes a session.
 */
#include "SessionStore.h"

#include <QJsonObject>
#include <QRandomGenerator>

SessionStore::Login SessionStore::login(const QString &user, const QString &password,
                                        QString *sessionId)
{
    // The first account whose user and password both match decides. A "noSession" account is
    // accepted but gets no session.
    for (const QJsonValue &value : m_accounts) {
        const QJsonObject account = value.toObject();
        if (account.value(QLatin1String("user")).toString() != user
            || account.value(QLatin1String("password")).toString() != password)
            continue;
        if (account.value(QLatin1String("noSession")).toBool())
            return Login::NoSession;
        *sessionId = openSession(QStringLiteral("account:") + user);
        return Login::Session;
    }
    return Login::Rejected;
}

QString SessionStore::openSession(const QString &userKey)
{
    const QString id = newSessionId();
    m_sessions.insert(id, userKey);
    return id;
}

bool SessionStore::logout(const QString &sessionId)
{
    return m_sessions.remove(sessionId) > 0;
}

std::optional<QString> SessionStore::userOf(const QString &sessionId) const
{
    const auto it = m_sessions.constFind(sessionId);
    if (it == m_sessions.cend())
        return std::nullopt;
    return *it;
}

void SessionStore::addFavorite(const QString &user, const QString &videoId)
{
    QStringList &list = m_favorites[user];
    if (!list.contains(videoId))
        list.append(videoId);
}

bool SessionStore::removeFavorite(const QString &user, const QString &videoId)
{
    // operator[] leaves an empty list behind for an unknown user, and the answer is then false.
    return m_favorites[user].removeAll(videoId) > 0;
}

QString SessionStore::newSessionId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    // Four random 32-bit words, each written as 8 zero-padded hex digits, give a 32-character
    // lower-case id.
    for (quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id;
}
