/*
 * isReachable() prefers the system's reachability report. Otherwise it uses the outcome of the
 * last TCP probe while that is fresh, and answers yes when nothing fresh is known. probe() opens a
 * socket to the configured host and port, and record() stamps its outcome. On a "no", record()
 * arms a single-shot timer that probes again. UrlConnection feeds in outcomes too: a success
 * records yes directly, and a failure starts a probe. A generation counter lets setHost() make a
 * probe still in flight discard its result.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/Settings.h"

#include <QNetworkInformation>
#include <QTcpSocket>
#include <QUrl>

namespace {
constexpr int kProbeTimeoutMs = 3000;
constexpr int kShortestRecheckMs = 100;
} // namespace

Reachability &Reachability::sharedReachability()
{
    static Reachability *r = new Reachability();
    return *r;
}

Reachability::Reachability()
{
    m_recheck.setSingleShot(true);
    // This applies the default staleness, so the recheck interval is derived from it: 3000 ms
    // gives 1500 ms.
    setStaleAfterMs(m_staleAfterMs);
    connect(&m_recheck, &QTimer::timeout, this, &Reachability::recheck);
}

void Reachability::setHost(const QString &hostAndPort)
{
    m_host = hostAndPort;
    // An invalid time makes the state not fresh, so the next isReachable() probes the new host.
    m_lastProbe = QDateTime();
    m_recheck.stop();
    // A probe of the previous host no longer tells anything.
    m_probing = false;
    ++m_probeGeneration;
}

void Reachability::setStaleAfterMs(int ms)
{
    m_staleAfterMs = ms;
    m_recheck.setInterval(qMax(kShortestRecheckMs, ms / 2));
}

bool Reachability::isReachable()
{
    bool reachable = false;
    if (m_usesSystemState && systemAnswer(&reachable))
        return reachable;
    if (!isFresh())
        probe();
    // A stale "no" becomes fresh again once probe() has set m_probing, so the answer stays no
    // until the probe ends. Without a probe target, nothing is ever fresh and the answer is always
    // yes.
    return isFresh() ? m_reachable : true;
}

// A "no" being probed again holds until that probe answers.
bool Reachability::isFresh() const
{
    if (!m_lastProbe.isValid())
        return false;
    // For example, with 3000 ms, a probe 2 s old is fresh. One 5 s old is stale, unless it said
    // "no" and a new probe is running.
    return m_lastProbe.msecsTo(QDateTime::currentDateTimeUtc()) <= m_staleAfterMs
           || (m_probing && !m_reachable);
}

bool Reachability::systemAnswer(bool *reachable) const
{
    // The backend is loaded at most once per process, and the outcome of that first attempt is
    // kept.
    static const bool loaded = QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return false;
    // "Local" means a network without the internet.
    *reachable = info->reachability() == QNetworkInformation::Reachability::Online
                 || info->reachability() == QNetworkInformation::Reachability::Site;
    return true;
}

bool Reachability::probeTarget(QString *host, quint16 *port) const
{
    const QString target = m_host.isEmpty()
                               ? Settings::sharedSettings().value(SettingKey::ReachabilityHost)
                               : m_host;
    const QUrl url = QUrl::fromUserInput(target.contains(QLatin1String("://"))
                                             ? target
                                             : QStringLiteral("tcp://") + target);
    *host = url.host();
    *port = quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    return !target.isEmpty() && !host->isEmpty();
}

void Reachability::record(bool reachable)
{
    m_reachable = reachable;
    m_lastProbe = QDateTime::currentDateTimeUtc();
    if (reachable)
        m_recheck.stop();
    else
        m_recheck.start();
}

// Keeps a "no" fresh so that a network coming back is seen without waiting for a request.
void Reachability::recheck()
{
    bool reachable = false;
    // While the system reports a state, nothing is probed and the timer is not restarted.
    if (!m_usesSystemState || !systemAnswer(&reachable))
        probe();
}

void Reachability::noteNetworkSuccess()
{
    record(true);
}

void Reachability::noteNetworkFailure()
{
    probe();
}

void Reachability::probe()
{
    QString host;
    quint16 port = 0;
    // Only one probe runs at a time; an empty or unparsable target starts none.
    if (m_probing || !probeTarget(&host, &port))
        return;
    m_probing = true;
    auto *socket = new QTcpSocket(this);
    // The timer is parented to the socket, so it is deleted with it.
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    // The lambda disconnects first, so that abort() or a late timeout cannot call finish a second
    // time.
    auto finish = [this, socket, timeout, generation = m_probeGeneration](bool ok) {
        socket->disconnect(this);
        timeout->disconnect(this);
        socket->abort();
        socket->deleteLater();
        // This is a probe from before setHost(): its socket is cleaned up, but the result is
        // dropped, and m_probing was already cleared there.
        if (generation != m_probeGeneration)
            return;
        m_probing = false;
        record(ok);
        emit probeFinished(ok);
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { finish(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [finish] { finish(false); });
    connect(timeout, &QTimer::timeout, this, [finish] { finish(false); });
    timeout->start(kProbeTimeoutMs);
    socket->connectToHost(host, port);
}
