#pragma once

#include "platform/ui/ScrollView.h"

#include <QElapsedTimer>
#include <QScroller>
#include <QTest>

// Feeds a scroll view's scroller a drag through its input API. A finger moves in real time: the
// scroller applies positions on its own frame ticks, so the run loop turns between the moves
// (this is the pace of the simulated hand, not a wait for a result). A slow drag that holds
// still before the release comes to rest; a quick one decelerates.
class Finger {
public:
    explicit Finger(ScrollView *view) : m_scroller(view->scroller()) { m_clock.start(); }
    void press(QPointF p)
    {
        m_pos = p;
        m_scroller->handleInput(QScroller::InputPress, p, m_clock.elapsed());
    }
    // Moves by `delta` in `steps` moves, `msPerStep` apart.
    void move(QPointF delta, int steps, int msPerStep)
    {
        for (int i = 0; i < steps; ++i) {
            QTest::qWait(msPerStep);
            m_pos += delta / steps;
            m_scroller->handleInput(QScroller::InputMove, m_pos, m_clock.elapsed());
        }
    }
    void hold(int ms) { move(QPointF(0, 0), 5, ms / 5); }
    void release() { m_scroller->handleInput(QScroller::InputRelease, m_pos, m_clock.elapsed()); }
    // A quick sideways flick by `dx` from `from`.
    void flick(QPointF from, qreal dx)
    {
        press(from);
        move(QPointF(dx, 0), 5, 10);
        release();
    }

private:
    QScroller *m_scroller;
    QElapsedTimer m_clock;
    QPointF m_pos;
};
