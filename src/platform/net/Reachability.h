#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// Answers "is the internet reachable?" at once, from the outcome of the last probe: a TCP
// connection to the host named by the reachability setting, made in the background. Until a
// probe has answered, the network counts as reachable, so the first request is not held back.
class Reachability : public QObject {
    Q_OBJECT
public:
    static Reachability &sharedReachability();

    bool isReachable();       // never blocks; refreshes the probe when it is stale
    void probe();             // starts a probe now (no-op while one runs)
    void setHost(const QString &hostAndPort); // "host:port" or a URL; empty: from the setting
    void setStaleAfterMs(int ms) { m_staleAfterMs = ms; }

signals:
    void probeFinished(bool reachable);

private:
    Reachability();
    QString m_host;
    bool m_reachable = true;
    bool m_probing = false;
    QDateTime m_lastProbe;
    int m_staleAfterMs = 5000;
};
