#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

// Faults that tests arm per path (prefix match): another status, a delay, a dropped or reset
// connection, a replaced, oversized, truncated or stalled body, a redirect. A fault applies to
// its next `times` requests, or to every request when times is 0.
struct Fault {
    int id = 0;
    QString path;
    int status = 0;           // 0: keep the handler's status
    int delayMs = 0;
    bool drop = false;        // close the connection without answering
    bool replaceBody = false;
    QByteArray body;          // replaces the handler's body when replaceBody
    bool truncate = false;    // announce the full length, send half, close
    bool reset = false;       // with drop or truncate: close with a reset (RST), not a FIN
    bool stall = false;       // announce the full length, send half, then hold the connection
    qint64 bodyBytes = -1;    // >= 0: the body becomes this many bytes of JSON-ish filler
    QString redirect;         // "self", "other" (same path at localhost) or a URL / path: 307
    int times = 0;            // 0: unlimited

    static std::optional<Fault> fromJson(const QJsonObject &object, QString *error);
    QJsonObject toJson() const;
};

class FaultInjector {
public:
    int add(Fault fault);
    void clear() { m_faults.clear(); }
    QJsonArray toJson() const;
    // The first fault whose path is a prefix of path; uses up one of its times.
    std::optional<Fault> take(const QString &path);

private:
    std::vector<Fault> m_faults;
    int m_nextId = 1;
};
