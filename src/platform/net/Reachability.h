#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

// Answers "is the internet reachable?" at once, from a fresh state: the system's network
// information where a backend reports it, else the outcome of a probe (a TCP connection to the
// host named by the reachability setting) younger than a few seconds. Any HTTP answer counts as
// a fresh "yes"; any transport failure starts a new probe. A "no" is probed again every half
// of that age until the network is back, so it stays fresh. When nothing fresh is known the
// answer is "yes" and a probe starts: the caller's request goes ahead and its own failure path
// tells the user, instead of the user interface waiting for the probe.
class Reachability : public QObject {
    Q_OBJECT
public:
    static Reachability &sharedReachability();

    bool isReachable();
    void probe();             // starts a background probe now (no-op while one runs)
    void setHost(const QString &hostAndPort); // "host:port" or a URL; empty: from the setting
    void setStaleAfterMs(int ms);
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
    bool isFresh() const;
    void record(bool reachable);
    void recheck();

    QString m_host;
    bool m_reachable = false;
    bool m_probing = false;
    int m_probeGeneration = 0;
    bool m_usesSystemState = true;
    QDateTime m_lastProbe;
    int m_staleAfterMs = 3000;
    QTimer m_recheck;
};
