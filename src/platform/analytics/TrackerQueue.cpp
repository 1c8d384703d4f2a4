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
    bool damaged = false;
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            auto hit = TrackerHit::fromJson(QJsonDocument::fromJson(line).object());
            if (hit)
                hit = hit->bounded();
            const bool usable = hit && hit->sequence >= m_nextSequence;
            if (usable) {
                m_hits.append(*hit);
                m_nextSequence = hit->sequence + 1;
            }
            damaged = damaged || !usable || !line.endsWith('\n');
        }
    }
    // A damaged file is written afresh, so the next appended line does not extend a torn one.
    if (dropBeyondLimits(now) || damaged)
        rewrite();
}

void TrackerQueue::append(TrackerHit hit, const QDateTime &now)
{
    hit.sequence = m_nextSequence++;
    m_hits.append(hit.bounded());
    if (dropBeyondLimits(now))
        rewrite();
    else
        appendLine(m_hits.constLast());
}

void TrackerQueue::pruneExpired(const QDateTime &now)
{
    if (dropBeyondLimits(now))
        rewrite();
}

QList<TrackerHit> TrackerQueue::oldest(int count) const
{
    return m_hits.mid(0, count);
}

void TrackerQueue::removeThrough(qint64 sequence)
{
    const auto before = m_hits.size();
    m_hits.removeIf([sequence](const TrackerHit &h) { return h.sequence <= sequence; });
    if (m_hits.size() != before)
        rewrite();
}

bool TrackerQueue::dropBeyondLimits(const QDateTime &now)
{
    const auto before = m_hits.size();
    const QDateTime oldestKept = now.addSecs(-m_maxAgeSeconds);
    m_hits.removeIf([&](const TrackerHit &h) { return h.time < oldestKept; });
    if (m_hits.size() > m_maxEntries)
        m_hits.remove(0, m_hits.size() - m_maxEntries);
    qint64 bytes = 0;
    qsizetype keep = m_hits.size();
    while (keep > 0 && bytes + lineFor(m_hits.at(keep - 1)).size() <= m_maxBytes)
        bytes += lineFor(m_hits.at(--keep)).size();
    m_hits.remove(0, keep);
    return m_hits.size() != before;
}

void TrackerQueue::appendLine(const TrackerHit &hit)
{
    PrivateFiles::makeDirectory(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCDebug(lcAnalytics) << "usage tracker: cannot write" << m_filePath;
        return;
    }
    file.setPermissions(kOwnerOnly);
    file.write(lineFor(hit));
}

void TrackerQueue::rewrite()
{
    PrivateFiles::makeDirectory(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcAnalytics) << "usage tracker: cannot write" << m_filePath;
        return;
    }
    for (const TrackerHit &hit : m_hits)
        file.write(lineFor(hit));
    if (file.commit())
        QFile::setPermissions(m_filePath, kOwnerOnly);
}
