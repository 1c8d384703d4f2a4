#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// Answers "is the internet reachable?" from a fresh state: the system's network information
// where a backend reports it, else the outcome of a probe (a TCP connection to the host named by
// the reachability setting) younger than a few seconds. Any HTTP answer counts as a fresh "yes";
// any transport failure starts a new probe. When no fresh state is known, the answer waits for a
// probe bounded by a short timeout.
class Reachability : public QObject {
    Q_OBJECT
public:
    static Reachability &sharedReachability();

    bool isReachable();
    void probe();             // starts a background probe now (no-op while one runs)
    void setHost(const QString &hostAndPort); // "host:port" or a URL; empty: from the setting
    void setStaleAfterMs(int ms) { m_staleAfterMs = ms; }
    // Off: answer from probes only, even where the system reports the network state.
    void setUsesSystemState(bool use) { m_usesSystemState = use; }

    void noteNetworkSuccess();
    void noteNetworkFailure();

signals:
    void probeFinished(bool reachable);

private:
    Reachability();
    bool systemAnswer(bool *reachable) const;
    bool probeTarget(QString *host, quint16 *port) const;
    void probeNow();
    void record(bool reachable);

    QString m_host;
    bool m_reachable = false;
    bool m_probing = false;
    bool m_usesSystemState = true;
    QDateTime m_lastProbe;
    int m_staleAfterMs = 3000;
};
