/*
 * Implements the scroll view delegate by appending a label for each drag, deceleration and
 * animation callback to calls, so a test can compare the whole sequence. Did-scroll only
 * increments a counter and keeps the latest offset.
 */
#pragma once

#include "platform/ui/ScrollView.h"

#include <QStringList>

// Writes down the scroll callbacks in order; did-scroll is only counted.
class ScrollRecorder : public ScrollViewDelegate {
public:
    QStringList calls;
    int didScrollCount = 0;
    QPointF lastScrolledOffset;
    QPointF offsetAtEndOfDrag;

    void scrollViewDidScroll(ScrollView *sv) override
    {
        ++didScrollCount;
        lastScrolledOffset = sv->contentOffset();
    }
    void scrollViewWillBeginDragging(ScrollView *) override { calls << "willBeginDragging"; }
    void scrollViewDidEndDragging(ScrollView *sv, bool decelerate) override
    {
        offsetAtEndOfDrag = sv->contentOffset();
        // The flag is part of the entry, for example "didEndDragging(true)" when deceleration
        // follows.
        calls << QStringLiteral("didEndDragging(%1)").arg(decelerate ? "true" : "false");
    }
    void scrollViewWillBeginDecelerating(ScrollView *) override { calls << "willBeginDecelerating"; }
    void scrollViewDidEndDecelerating(ScrollView *) override { calls << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override
    {
        calls << "didEndScrollingAnimation";
    }
};
