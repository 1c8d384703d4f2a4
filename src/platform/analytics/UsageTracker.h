#pragma once

#include "platform/analytics/TrackerHit.h"
#include "platform/analytics/TrackerQueue.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// The usage-analytics tracker: events and page views go into a persistent, bounded queue and are
// sent in batches, once per dispatch period, to the collector named by the deployment setting
// SettingKey::AnalyticsCollectorUrl. A batch is a POST of {"requests": ["?idsite=…", …]}, one
// tracking query per hit (the bulk form of the usual analytics tracking HTTP API). Hits leave
// the queue only after the collector answered 2xx, and only one batch is in flight at a time, so
// hits tracked while the collector is unreachable arrive later, in order, once. Failures are
// never shown to the user; a hit that ages out or overflows the queue is lost.
class UsageTracker : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    struct Config {
        QString queueFile;      // empty: defaultQueueFile()
        Clock clock;            // empty: the system clock
        int maxEntries = 1000;  // the oldest hits go beyond this
        qint64 maxBytes = TrackerQueue::kDefaultMaxBytes; // or beyond this much file
        qint64 maxAgeSeconds = 30 * 24 * 3600;
        int batchSize = 100;
    };

    explicit UsageTracker(QObject *parent = nullptr);
    explicit UsageTracker(Config config, QObject *parent = nullptr);
    ~UsageTracker() override;

    // The instance the application reports through.
    static UsageTracker &sharedTracker();
    static QString defaultQueueFile(); // <state dir>/analytics-queue.jsonl

    // Starts dispatching every period for this account (the tracking site id). A period of 0 or
    // less dispatches only when dispatch() is called.
    void start(const QString &accountId, int dispatchPeriodSeconds = 10);
    // Stops dispatching; queued hits stay for the next start, a batch in flight may complete.
    void stop();
    bool isStarted() const { return m_started; }

    // Hits are queued whether or not the tracker is started.
    void trackEvent(const QString &category, const QString &action, const QString &label,
                    int value);
    void trackPageView(const QString &path);

    // Sends the oldest queued hits now. False when nothing was sent: not started, no collector
    // configured, queue empty, or a batch already in flight.
    bool dispatch();

    QList<TrackerHit> queuedHits() const { return m_queue.hits(); }
    // The visitor id sent with every hit (16 hex digits); derived from the device identifier.
    void setVisitorId(const QString &visitorId) { m_visitorId = visitorId; }

signals:
    void dispatchFinished(bool delivered);

private:
    void enqueue(TrackerHit hit);
    void batchFinished(qint64 lastSequence, bool delivered);
    QByteArray bulkBody(const QList<TrackerHit> &batch) const;
    QByteArray trackingQuery(const TrackerHit &hit) const;
    QDateTime now() const;

    Clock m_clock;
    TrackerQueue m_queue;
    int m_batchSize;
    QTimer m_timer;
    QString m_accountId;
    QString m_visitorId;
    bool m_started = false;
    bool m_inFlight = false;
};
