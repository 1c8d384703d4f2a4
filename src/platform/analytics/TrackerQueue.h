#pragma once

#include "platform/analytics/TrackerHit.h"

#include <QList>
#include <QString>

// The tracker's hits in the order they were tracked, kept in a JSON-lines file so they outlive
// the process. Bounded: each hit's texts are cut to TrackerHit::kMaxTextLength, beyond maxEntries
// hits or maxBytes of file the oldest hits go, and hits older than maxAge are dropped whenever
// the queue is touched. A line that cannot be read (a write cut short by a
// crash) is skipped, not fatal.
class TrackerQueue {
public:
    TrackerQueue(const QString &filePath, int maxEntries, qint64 maxAgeSeconds,
                 qint64 maxBytes = kDefaultMaxBytes);
    static constexpr qint64 kDefaultMaxBytes = 512 * 1024;

    void load(const QDateTime &now);
    // Gives the hit the next sequence number and stores it.
    void append(TrackerHit hit, const QDateTime &now);
    void pruneExpired(const QDateTime &now);
    QList<TrackerHit> oldest(int count) const;
    // Removes every hit up to and including this sequence number (an acknowledged batch).
    void removeThrough(qint64 sequence);

    const QList<TrackerHit> &hits() const { return m_hits; }
    QString filePath() const { return m_filePath; }

private:
    // Drops expired hits and the oldest beyond the limits. Returns how many went, all from the
    // front, or -1 when an expired hit stood behind a newer one (a clock set back).
    qsizetype dropBeyondLimits(const QDateTime &now);
    void dropFront(qsizetype count);
    void appendLine(const QByteArray &line);
    void rewrite();

    QString m_filePath;
    int m_maxEntries;
    qint64 m_maxAgeSeconds;
    qint64 m_maxBytes;
    QList<TrackerHit> m_hits;
    QList<QByteArray> m_lines; // each hit's line in the file, made once
    qint64 m_keptBytes = 0;    // of m_lines
    // The file may still begin with lines of hits dropped since it was last written whole: the
    // next load drops them again. Rewriting the file for every hit once the queue is full would
    // cost a synchronous write of the whole file per hit.
    qint64 m_fileBytes = 0;
    qsizetype m_staleLines = 0;
    qint64 m_nextSequence = 1;
};
