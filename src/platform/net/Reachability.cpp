#include "platform/net/Reachability.h"

#include "platform/foundation/Settings.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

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
    m_reachable = true;
}

bool Reachability::isReachable()
{
    if (!m_lastProbe.isValid() || m_lastProbe.msecsTo(QDateTime::currentDateTimeUtc()) > m_staleAfterMs)
        probe();
    return m_reachable;
}

void Reachability::probe()
{
    if (m_probing)
        return;
    QString target = m_host.isEmpty() ? Settings::sharedSettings().value(SettingKey::ReachabilityHost)
                                       : m_host;
    if (target.isEmpty())
        return; // nothing to probe: stay optimistic
    QUrl url = QUrl::fromUserInput(target.contains(QLatin1String("://"))
                                       ? target
                                       : QStringLiteral("tcp://") + target);
    const QString host = url.host();
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    if (host.isEmpty())
        return;

    m_probing = true;
    auto *socket = new QTcpSocket(this);
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    auto finish = [this, socket, timeout](bool ok) {
        if (!m_probing)
            return;
        m_probing = false;
        m_reachable = ok;
        m_lastProbe = QDateTime::currentDateTimeUtc();
        socket->disconnect(this);
        timeout->disconnect(this);
        socket->abort();
        socket->deleteLater();
        emit probeFinished(ok);
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { finish(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [finish] { finish(false); });
    connect(timeout, &QTimer::timeout, this, [finish] { finish(false); });
    timeout->start(3000);
    socket->connectToHost(host, quint16(port));
}
