/*
 * Decides whether an HLS playlist is live. probe() records the stream address and fetches it, and
 * onPlaylist() classifies the body with isLive(). A master playlist leads to one more fetch, of
 * its first variant. The result is reported against the address first probed, not the variant.
 * Only one HttpGetOperation is held at a time; a new probe cancels the running one first.
 */
#include "platform/adsdk/HlsLiveProbe.h"

#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"

#include <QList>

HlsLiveProbe::~HlsLiveProbe()
{
    // Cancels a pending request before this object is gone.
    abort();
}

void HlsLiveProbe::abort()
{
    if (m_operation)
        m_operation->cancel();
    m_operation.reset();
}

void HlsLiveProbe::probe(const QUrl &playlist)
{
    abort();
    m_stream = playlist;
    fetch(playlist, true);
}

void HlsLiveProbe::fetch(const QUrl &address, bool variantAllowed)
{
    m_operation = HttpGetOperation::create(address, RequestKind::AdDocument);
    m_operation->setCompletion(
        [this, address, variantAllowed](HttpGetOperation *, const QByteArray &body) {
            onPlaylist(body, address, variantAllowed);
        },
        [this](HttpGetOperation *, const QString &error) {
            // Dropped before emitting, so a receiver may start a new probe straight away.
            m_operation.reset();
            emit failed(401, QStringLiteral("the stream's playlist could not be read: %1").arg(error));
        });
    m_operation->start();
}

void HlsLiveProbe::onPlaylist(const QByteArray &body, const QUrl &address, bool variantAllowed)
{
    // Cleared first; a variant fetch below assigns a new operation.
    m_operation.reset();
    QUrl variant;
    const std::optional<bool> live = isLive(body, address, &variant);
    if (live) {
        emit finished(m_stream, *live);
        return;
    }
    // One level of variants only: a master playlist naming another master is not a stream.
    if (variantAllowed && NetworkAccess::isWebAddress(variant)) {
        fetch(variant, false);
        return;
    }
    emit failed(403, QStringLiteral("the stream's playlist is not one"));
}

std::optional<bool> HlsLiveProbe::isLive(const QByteArray &playlist, const QUrl &base, QUrl *variant)
{
    const QList<QByteArray> lines = playlist.split('\n');
    // A body that does not start with #EXTM3U is not a playlist: nullopt, which onPlaylist reports
    // as 403.
    if (lines.isEmpty() || !lines.first().trimmed().startsWith("#EXTM3U"))
        return std::nullopt;
    bool segments = false;
    bool variantNext = false;
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        // An end marker anywhere settles it as not live, even when it comes before any segment.
        if (line.startsWith("#EXT-X-ENDLIST"))
            return false;
        if (line.startsWith("#EXTINF"))
            segments = true;
        if (line.startsWith("#EXT-X-STREAM-INF")) {
            variantNext = true;
        } else if (variantNext && !line.isEmpty() && !line.startsWith('#')) {
            // Later variants find *variant already filled and are skipped, so only the first is
            // kept; a null pointer is accepted.
            if (variant && variant->isEmpty())
                *variant = base.resolved(QUrl(QString::fromUtf8(line)));
            variantNext = false;
        }
    }
    // Segments without an end marker mean live. A master playlist has no #EXTINF, so it stays
    // undecided with its variant set.
    if (segments)
        return true;
    return std::nullopt;
}
