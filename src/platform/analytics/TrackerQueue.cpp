/*
 * Keeps the hits in memory next to their serialized lines, which mirror the queue file. The bytes
 * those lines hold are counted so the limits can be checked without reading the file. A new hit is
 * appended as one line when possible; otherwise the whole file is written again through QSaveFile.
 * load must run first, since it sets the next sequence number from the file.
 */
#include "platform/analytics/TrackerQueue.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QByteArray lineFor(const TrackerHit &hit)
{
    return QJsonDocument(hit.toJson()).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

// maxEntries is raised to at least 1, so the queue can always hold the newest hit.
TrackerQueue::TrackerQueue(const QString &filePath, int maxEntries, qint64 maxAgeSeconds,
                           qint64 maxBytes)
    : m_filePath(filePath)
    , m_maxEntries(qMax(1, maxEntries))
    , m_maxAgeSeconds(maxAgeSeconds)
    , m_maxBytes(maxBytes)
{
}

void TrackerQueue::load(const QDateTime &now)
{
    m_hits.clear();
    m_lines.clear();
    m_keptBytes = 0;
    bool damaged = false;
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            // A torn line parses to an empty object, which fromJson rejects.
            auto hit = TrackerHit::fromJson(QJsonDocument::fromJson(line).object());
            if (hit)
                hit = hit->bounded();
            const bool usable = hit && hit->sequence >= m_nextSequence;
            if (usable) {
                m_hits.append(*hit);
                m_lines.append(lineFor(*hit));
                // The line is serialized again from the cut hit, so it can be shorter than the
                // line read. That is why the file size is taken separately below.
                m_keptBytes += m_lines.constLast().size();
                m_nextSequence = hit->sequence + 1;
            }
            // A final line without a newline also forces a rewrite.
            damaged = damaged || !usable || !line.endsWith('\n');
        }
    }
    m_fileBytes = file.size();
    m_staleLines = 0;
    // A damaged file is written afresh, so the next appended line does not extend a torn one.
    if (dropBeyondLimits(now) != 0 || damaged)
        rewrite();
}

void TrackerQueue::append(TrackerHit hit, const QDateTime &now)
{
    // The sequence number is used up even if the hit is dropped at once.
    hit.sequence = m_nextSequence++;
    m_hits.append(hit.bounded());
    m_lines.append(lineFor(m_hits.constLast()));
    m_keptBytes += m_lines.constLast().size();
    const qsizetype dropped = dropBeyondLimits(now);
    // The allowance for stale lines: maxEntries 1000 gives 125, and 50 gives the floor of 16.
    const qsizetype staleLinesAllowed = qMax(16, m_maxEntries / 8);
    // The new hit itself can be the one dropped, e.g. when its line alone exceeds maxBytes.
    const bool kept = !m_hits.isEmpty() && m_hits.constLast().sequence == hit.sequence;
    // A single line is appended only when the drops came from the front, the stale lines stay
    // within the allowance, and the file stays within maxBytes. Anything else rewrites the file.
    if (kept && dropped >= 0 && m_staleLines + dropped <= staleLinesAllowed
        && m_fileBytes + m_lines.constLast().size() <= m_maxBytes) {
        m_staleLines += dropped;
        appendLine(m_lines.constLast());
    } else {
        rewrite();
    }
}

void TrackerQueue::pruneExpired(const QDateTime &now)
{
    if (dropBeyondLimits(now) != 0)
        rewrite();
}

QList<TrackerHit> TrackerQueue::oldest(int count) const
{
    // mid returns every hit when count exceeds the size.
    return m_hits.mid(0, count);
}

void TrackerQueue::removeThrough(qint64 sequence)
{
    qsizetype count = 0;
    // Relies on hits being in ascending sequence order.
    while (count < m_hits.size() && m_hits.at(count).sequence <= sequence)
        ++count;
    if (count == 0)
        return;
    dropFront(count);
    rewrite();
}

void TrackerQueue::dropFront(qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        m_keptBytes -= m_lines.at(i).size();
    m_hits.remove(0, count);
    m_lines.remove(0, count);
}

qsizetype TrackerQueue::dropBeyondLimits(const QDateTime &now)
{
    const QDateTime oldestKept = now.addSecs(-m_maxAgeSeconds);
    qsizetype front = 0;
    // The leading run of expired hits is counted here and removed at the end, along with the other
    // front drops.
    while (front < m_hits.size() && m_hits.at(front).time < oldestKept)
        ++front;
    bool scattered = false;
    // Expired hits behind a newer one are removed one by one. The result is then -1, which makes
    // append rewrite the file.
    for (qsizetype i = m_hits.size() - 1; i >= front; --i) {
        if (m_hits.at(i).time < oldestKept) {
            m_keptBytes -= m_lines.at(i).size();
            m_hits.remove(i);
            m_lines.remove(i);
            scattered = true;
        }
    }
    // With 105 hits, maxEntries 100 and 2 expired, front becomes max(2, 5) = 5.
    front = qMax(front, m_hits.size() - m_maxEntries);
    qint64 bytes = m_keptBytes;
    for (qsizetype i = 0; i < front; ++i)
        bytes -= m_lines.at(i).size();
    // Then more of the oldest go until the kept lines fit maxBytes. This can empty the queue.
    while (front < m_hits.size() && bytes > m_maxBytes)
        bytes -= m_lines.at(front++).size();
    dropFront(front);
    return scattered ? -1 : front;
}

void TrackerQueue::appendLine(const QByteArray &line)
{
    PrivateFiles::makeDirectory(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCDebug(lcAnalytics) << "usage tracker: cannot write" << m_filePath;
        return;
    }
    file.setPermissions(kOwnerOnly);
    if (file.write(line) == line.size())
        m_fileBytes += line.size();
    else
        m_fileBytes = m_maxBytes; // unknown: written whole next time
}

void TrackerQueue::rewrite()
{
    // The counters are reset before the open, so they describe the in-memory lines even if the
    // write fails.
    m_staleLines = 0;
    m_fileBytes = m_keptBytes;
    PrivateFiles::makeDirectory(QFileInfo(m_filePath).absolutePath());
    // QSaveFile replaces the file only on commit, so an interrupted write leaves the previous file
    // in place.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcAnalytics) << "usage tracker: cannot write" << m_filePath;
        return;
    }
    for (const QByteArray &line : std::as_const(m_lines))
        file.write(line);
    if (file.commit())
        QFile::setPermissions(m_filePath, kOwnerOnly);
}
