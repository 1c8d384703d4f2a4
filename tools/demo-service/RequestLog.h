#pragma once

#include "Request.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// Every request as one JSON line: time, method, path with query, selected headers and body,
// with secrets masked. Kept in memory for the admin endpoint and appended to a file.
class RequestLog {
public:
    // Path prefixes whose next segment is itself a secret (a session id in the path).
    explicit RequestLog(QStringList secretPathPrefixes);

    bool open(const QString &path, QString *error);
    void append(const Request &request);
    QJsonArray entries(const QString &pathPrefix = {}) const;
    void clear() { m_entries = {}; }

    QJsonObject entryFor(const Request &request) const;

private:
    QString redactedTarget(const Request &request) const;
    static QJsonObject redactedHeaders(const Request &request);
    static QString redactedBody(const Request &request);

    QStringList m_secretPathPrefixes;
    QFile m_file;
    QJsonArray m_entries;
};
