#pragma once

#include "subtitle/SFSubtitleFrame.h"

#include <QList>
#include <vector>

// Answers "the first frame in list order whose closed interval holds t" in O(log n), with the
// same result as a linear scan, for unsorted and overlapping frames alike.
//
// The distinct frame bounds cut the time line into slots: each bound is a slot of its own and
// so is each open gap between two bounds. Every slot stores the lowest index of a frame that
// covers it; a query finds its slot by binary search.
class SFFrameLookupIndex {
public:
    explicit SFFrameLookupIndex(const QList<SFSubtitleFrame> &frames);

    // The index of the frame for t, or -1.
    qsizetype frameIndexForTime(double t) const;

private:
    std::vector<double> m_bounds;  // sorted, distinct
    std::vector<qint32> m_slotFrame; // 2 * bounds + 1 slots; -1 where no frame covers
};
