#include "subtitle/SFFrameLookupIndex.h"

#include <algorithm>
#include <numeric>

namespace {

// Slot 2i + 1 is the bound i itself; slot 2i is the gap just below it.
qsizetype slotOf(const std::vector<double> &bounds, double t)
{
    const auto it = std::lower_bound(bounds.begin(), bounds.end(), t);
    const qsizetype i = it - bounds.begin();
    return (it != bounds.end() && *it == t) ? 2 * i + 1 : 2 * i;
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
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const SFSubtitleFrame &frame = frames.at(i);
        if (!canMatch(frame))
            continue;
        const qint32 last = qint32(slotOf(m_bounds, frame.endTime()));
        for (qint32 slot = findFree(qint32(slotOf(m_bounds, frame.startTime()))); slot <= last;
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
