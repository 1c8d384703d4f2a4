/*
 * Records events and page views as timestamped hits in a persistent TrackerQueue, whether or not
 * tracking has started. Once started, it posts the oldest batch to the collector named in the
 * settings, on a timer or when dispatch is called. Only one post is in flight at a time. A
 * delivered batch is removed by its last sequence number and the next batch goes out at once; a
 * failed one stays queued for the next tick. Each hit becomes a percent-encoded query string
 * inside a JSON "requests" array.
 */
#include "platform/analytics/UsageTracker.h"

#include "platform/analytics/CollectorPost.h"
#include "platform/analytics/StateDirectory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
QByteArray encoded(const QString &value)
{
    // Every byte outside the unreserved set is escaped, so values cannot add parameters to the
    // query.
    return QUrl::toPercentEncoding(value);
}

// The address a hit is reported for: the application's own scheme, so hits never look like
// visits of a real web page.
QString hitUrl(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("app"));
    url.setHost(Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleIdentifier").toString());
    // "settings" becomes "/settings", and an empty path (used for events) becomes "/".
    url.setPath(path.startsWith(u'/') ? path : u'/' + path);
    return url.toString(QUrl::FullyEncoded);
}

// Keeps the first 16 hex digits of the SHA-256 digest, i.e. 64 bits.
QString visitorIdFor(const QString &deviceIdentifier)
{
    // The collector needs a stable visitor, not the device's identifier itself.
    return QString::fromLatin1(
        QCryptographicHash::hash(deviceIdentifier.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}
} // namespace

UsageTracker::UsageTracker(QObject *parent) : UsageTracker(Config(), parent) {}

UsageTracker::UsageTracker(Config config, QObject *parent)
    : QObject(parent),
      m_clock(config.clock ? config.clock : [] { return QDateTime::currentDateTimeUtc(); }),
      m_queue(config.queueFile.isEmpty() ? defaultQueueFile() : config.queueFile,
              config.maxEntries, config.maxAgeSeconds, config.maxBytes),
      m_batchSize(qMax(1, config.batchSize))
{
    // Loading at construction drops expired and over-limit hits before any new hit arrives.
    m_queue.load(now());
    connect(&m_timer, &QTimer::timeout, this, &UsageTracker::dispatch);
}

UsageTracker::~UsageTracker() = default;

UsageTracker &UsageTracker::sharedTracker()
{
    static UsageTracker *tracker = new UsageTracker();
    return *tracker;
}

QString UsageTracker::defaultQueueFile()
{
    return StateDirectory::path() + QStringLiteral("/analytics-queue.jsonl");
}

void UsageTracker::start(const QString &accountId, int dispatchPeriodSeconds)
{
    m_accountId = accountId;
    // Computed only once, so a later start with another account keeps the same visitor.
    if (m_visitorId.isEmpty())
        m_visitorId = visitorIdFor(Device::currentDevice().deviceIdentifier());
    m_started = true;
    // A period of zero or less stops the timer; dispatch can still be called directly.
    if (dispatchPeriodSeconds > 0)
        m_timer.start(dispatchPeriodSeconds * 1000);
    else
        m_timer.stop();
}

void UsageTracker::stop()
{
    m_started = false;
    m_timer.stop();
}

void UsageTracker::trackEvent(const QString &category, const QString &action,
                              const QString &label, int value)
{
    TrackerHit hit;
    hit.kind = TrackerHit::Kind::Event;
    hit.category = category;
    hit.action = action;
    hit.label = label;
    hit.value = value;
    enqueue(hit);
}

void UsageTracker::trackPageView(const QString &path)
{
    TrackerHit hit;
    hit.kind = TrackerHit::Kind::PageView;
    hit.path = path;
    enqueue(hit);
}

void UsageTracker::enqueue(TrackerHit hit)
{
    // The hit's time is also the time limits are checked against, so a new hit is never expired on
    // arrival.
    hit.time = now();
    m_queue.append(hit, hit.time);
}

bool UsageTracker::dispatch()
{
    // Returns false whenever nothing was sent: not started, a post already in flight, no usable
    // collector, or an empty queue.
    if (!m_started || m_inFlight)
        return false;
    const QUrl collector(Settings::sharedSettings().value(SettingKey::AnalyticsCollectorUrl));
    if (!collector.isValid() || collector.scheme().isEmpty())
        return false;
    // Expired hits are pruned first, so they are never sent.
    m_queue.pruneExpired(now());
    const QList<TrackerHit> batch = m_queue.oldest(m_batchSize);
    if (batch.isEmpty())
        return false;

    UrlRequest request;
    request.url = collector;
    request.httpMethod = "POST";
    request.httpBody = bulkBody(batch);
    request.headers = {{"Content-Type", "application/json"}};
    m_inFlight = true;
    // Hits added during the post get higher sequences, so removeThrough leaves them queued.
    const qint64 last = batch.last().sequence;
    CollectorPost::send(request, [this, last](bool delivered) { batchFinished(last, delivered); },
                        this);
    return true;
}

void UsageTracker::batchFinished(qint64 lastSequence, bool delivered)
{
    // On failure the queue is untouched, and the same hits are retried on the next tick.
    m_inFlight = false;
    if (delivered)
        m_queue.removeThrough(lastSequence);
    emit dispatchFinished(delivered);
    // A backlog is drained batch after batch rather than one batch per period.
    if (delivered && !m_queue.hits().isEmpty())
        dispatch();
}

QByteArray UsageTracker::bulkBody(const QList<TrackerHit> &batch) const
{
    QJsonArray requests;
    for (const TrackerHit &hit : batch)
        requests.append(QString::fromLatin1(trackingQuery(hit)));
    return QJsonDocument(QJsonObject{{"requests", requests}}).toJson(QJsonDocument::Compact);
}

QByteArray UsageTracker::trackingQuery(const TrackerHit &hit) const
{
    const bool pageView = hit.kind == TrackerHit::Kind::PageView;
    // cdt carries the hit's own time in seconds, not the time of sending.
    QByteArray q = "?idsite=" + encoded(m_accountId) + "&rec=1&apiv=1&_id=" + encoded(m_visitorId)
                   + "&cdt=" + QByteArray::number(hit.time.toSecsSinceEpoch())
                   + "&url=" + encoded(hitUrl(pageView ? hit.path : QString()));
    if (pageView)
        return q + "&action_name=" + encoded(hit.path);
    return q + "&e_c=" + encoded(hit.category) + "&e_a=" + encoded(hit.action)
           + "&e_n=" + encoded(hit.label) + "&e_v=" + QByteArray::number(hit.value);
}

QDateTime UsageTracker::now() const
{
    // Converted to UTC in case the injected clock returns local time.
    return m_clock().toUTC();
}
