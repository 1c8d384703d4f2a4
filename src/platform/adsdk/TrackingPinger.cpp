/*
 * Sends tracking pings through one queue shared by the whole process. ping() fills in macros,
 * drops addresses that are not web addresses and appends the rest. sendNext() keeps at most one
 * request in flight and starts the next from the finished handler. Because the queue and the flag
 * live at file scope, pings from every caller go out in the order they were queued.
 */
#include "platform/adsdk/TrackingPinger.h"

#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

namespace {
constexpr int kPingTimeoutMs = 10000;

QList<QUrl> g_queue;
bool g_sending = false;

void sendNext()
{
    if (g_sending || g_queue.isEmpty())
        return;
    g_sending = true;
    QNetworkRequest request(g_queue.takeFirst());
    // Bounds a ping that gets no answer, so it holds the queue for at most 10 s.
    request.setTransferTimeout(kPingTimeoutMs);
    QNetworkReply *reply = NetworkAccess::manager()->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        if (reply->error() != QNetworkReply::NoError)
            qCInfo(lcAdsdk) << "tracking ping failed:" << reply->errorString();
        reply->deleteLater();
        // Cleared before sendNext so the chain moves on to the next queued address.
        g_sending = false;
        sendNext();
    });
}
} // namespace

QString TrackingPinger::expandMacros(QString address, int errorCode)
{
    // An errorCode of 0 or less fills the macro with an empty string.
    const QString code = errorCode > 0 ? QString::number(errorCode) : QString();
    address.replace(QLatin1String("[ERRORCODE]"), code);
    // The percent-encoded form is matched case-insensitively, so %5b and %5d match too.
    address.replace(QLatin1String("%5BERRORCODE%5D"), code, Qt::CaseInsensitive);
    // Zero-padded 8 digits from 0..99999999; for example, 42 becomes "00000042". Each address gets
    // its own value, shared by all its occurrences.
    const QString buster = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(100000000), 8, 10,
                                                    QLatin1Char('0'));
    address.replace(QLatin1String("[CACHEBUSTING]"), buster);
    address.replace(QLatin1String("%5BCACHEBUSTING%5D"), buster, Qt::CaseInsensitive);
    return address;
}

bool TrackingPinger::isIdle()
{
    return !g_sending && g_queue.isEmpty();
}

void TrackingPinger::ping(const QStringList &addresses, int errorCode)
{
    for (const QString &address : addresses) {
        const QUrl url(expandMacros(address, errorCode));
        // Checked after expansion, on the address that would actually be requested.
        if (!NetworkAccess::isWebAddress(url)) {
            qCInfo(lcAdsdk) << "tracking address dropped:" << address.left(200);
            continue;
        }
        g_queue << url;
    }
    sendNext();
}
