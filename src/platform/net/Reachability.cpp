#include "platform/net/Reachability.h"

#include "platform/foundation/Settings.h"

#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kProbeTimeoutMs = 3000;
// How long an answer may wait for a probe when nothing fresh is known.
constexpr int kWaitingProbeTimeoutMs = 1500;
} // namespace

Reachability &Reachability::sharedReachability()
{
    static Reachability *r = new Reachability();
    return *r;
}

Reachability::Reachability() = default;

void Reachability::setHost(const QString &hostAndPort)
{
    m_host = hostAndPort;
    m_lastProbe = QDateTime();
}

bool Reachability::isReachable()
{
    bool reachable = false;
    if (m_usesSystemState && systemAnswer(&reachable))
        return reachable;
    if (!m_lastProbe.isValid()
        || m_lastProbe.msecsTo(QDateTime::currentDateTimeUtc()) > m_staleAfterMs)
        probeNow();
    return m_reachable;
}

bool Reachability::systemAnswer(bool *reachable) const
{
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
}

void Reachability::noteNetworkSuccess()
{
    record(true);
}

void Reachability::noteNetworkFailure()
{
    probe();
}

void Reachability::probeNow()
{
    QString host;
    quint16 port = 0;
    if (!probeTarget(&host, &port)) {
        record(true); // nothing to probe: stay optimistic
        return;
    }
    QTcpSocket socket;
    socket.connectToHost(host, port);
    record(socket.waitForConnected(kWaitingProbeTimeoutMs));
    socket.abort();
}

void Reachability::probe()
{
    QString host;
    quint16 port = 0;
    if (m_probing || !probeTarget(&host, &port))
        return;
    m_probing = true;
    auto *socket = new QTcpSocket(this);
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    auto finish = [this, socket, timeout](bool ok) {
        if (!m_probing)
            return;
        m_probing = false;
        record(ok);
        socket->disconnect(this);
        timeout->disconnect(this);
        socket->abort();
        socket->deleteLater();
        emit probeFinished(ok);
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { finish(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [finish] { finish(false); });
    connect(timeout, &QTimer::timeout, this, [finish] { finish(false); });
    timeout->start(kProbeTimeoutMs);
    socket->connectToHost(host, port);
}
