#pragma once

#include <QList>
#include <QRectF>
#include <algorithm>

// The order in which a sighted reader meets things on screen: lines from top to bottom, each
// from left to right. Two things share a line when their tops are closer than half the lower
// one (a bar's items a few points apart) or than kLineLeeway.
class ReadingOrder {
public:
    static constexpr qreal kLineLeeway = 8; // points of height that still count as one line

    template <class T, class RectOf>
    static void sort(QList<T> &items, RectOf rectOf)
    {
        std::stable_sort(items.begin(), items.end(),
                         [&](const T &a, const T &b) { return rectOf(a).top() < rectOf(b).top(); });
        for (auto line = items.begin(); line != items.end();) {
            const QRectF first = rectOf(*line);
            auto end = std::find_if(line + 1, items.end(), [&](const T &e) {
                const QRectF r = rectOf(e);
                return qAbs(r.top() - first.top()) >= qMax(kLineLeeway, qMin(first.height(), r.height()) / 2);
            });
            // At the same place, the smaller first: a bar at the top of a panel reads before it.
            std::stable_sort(line, end, [&](const T &a, const T &b) {
                const QRectF ra = rectOf(a), rb = rectOf(b);
                return ra.left() != rb.left() ? ra.left() < rb.left() : ra.height() < rb.height();
            });
            line = end;
        }
    }
};
