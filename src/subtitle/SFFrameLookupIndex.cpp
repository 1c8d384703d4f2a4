#include "subtitle/SFFrameLookupIndex.h"

#include <algorithm>
#include <numeric>

namespace {

// Slot 2i + 1 is the bound i itself; slot 2i is the gap just below it.
qsizetype slotAt(const std::vector<double> &bounds, qsizetype i, double t)
{
    return (i < qsizetype(bounds.size()) && bounds[i] == t) ? 2 * i + 1 : 2 * i;
}

qsizetype slotOf(const std::vector<double> &bounds, double t)
{
    return slotAt(bounds, std::lower_bound(bounds.begin(), bounds.end(), t) - bounds.begin(), t);
}

// As slotOf, trying the bound indexes `near` and `near + 1` before searching: in a file in time
// order each frame's bounds follow the previous frame's. `near` becomes the bound index found.
qsizetype slotNear(const std::vector<double> &bounds, double t, qsizetype &near)
{
    const qsizetype size = qsizetype(bounds.size());
    const auto isLowerBound = [&](qsizetype i) {
        return i >= 0 && i <= size && (i == size || t <= bounds[i])
            && (i == 0 || bounds[i - 1] < t);
    };
    if (!isLowerBound(near) && !isLowerBound(++near))
        near = std::lower_bound(bounds.begin(), bounds.end(), t) - bounds.begin();
    return slotAt(bounds, near, t);
}

// A frame whose end lies before its start (or that carries a NaN) never matches.
bool canMatch(const SFSubtitleFrame &frame)
{
    return frame.startTime() <= frame.endTime();
}

} // namespace

SFFrameLookupIndex::SFFrameLookupIndex(const QList<SFSubtitleFrame> &frames)
{
    m_bounds.reserve(2 * frames.size());
    for (const SFSubtitleFrame &frame : frames) {
        if (canMatch(frame)) {
            m_bounds.push_back(frame.startTime());
            m_bounds.push_back(frame.endTime());
        }
    }
    if (!std::is_sorted(m_bounds.begin(), m_bounds.end()))
        std::sort(m_bounds.begin(), m_bounds.end());
    m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());

    const qsizetype slotCount = 2 * qsizetype(m_bounds.size()) + 1;
    m_slotFrame.assign(slotCount, -1);
    // Frames paint their slotCount in list order; a painted slot is skipped through nextFree, so
    // the earliest frame wins and every slot is painted once.
    std::vector<qint32> nextFree(slotCount + 1);
    std::iota(nextFree.begin(), nextFree.end(), 0);
    const auto findFree = [&nextFree](qint32 slot) {
        qint32 root = slot;
        while (nextFree[root] != root)
            root = nextFree[root];
        while (nextFree[slot] != root) {
            const qint32 next = nextFree[slot];
            nextFree[slot] = root;
            slot = next;
        }
        return root;
    };
    qsizetype near = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const SFSubtitleFrame &frame = frames.at(i);
        if (!canMatch(frame))
            continue;
        const qint32 first = qint32(slotNear(m_bounds, frame.startTime(), near));
        const qint32 last = qint32(slotNear(m_bounds, frame.endTime(), near));
        for (qint32 slot = findFree(first); slot <= last;
             slot = findFree(slot + 1)) {
            m_slotFrame[slot] = qint32(i);
            nextFree[slot] = slot + 1;
        }
    }
}

qsizetype SFFrameLookupIndex::frameIndexForTime(double t) const
{
    if (t != t) // NaN lies in no interval
        return -1;
    return m_slotFrame[slotOf(m_bounds, t)];
}
