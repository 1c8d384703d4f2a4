/*
 * Drives a ScrollView with simulated finger drags, flicks, wheel events and programmatic offsets,
 * then checks the content offset and the order of delegate callbacks captured by a ScrollRecorder.
 * Each test builds a Fixture, which places a 400x300 scroll view in a shown window and sets the
 * recorder as delegate before the window is shown. Tests that involve momentum wait on the
 * scroller's state or the deceleration flag with long timeouts, because the glide runs on timers.
 * The paging tests rely on 400-wide pages, the width of the view.
 */
#include "ScrollRecorder.h"
#include "support/Finger.h"

#include "platform/ui/ScrollView.h"

#include <QElapsedTimer>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

class TestScrollView : public QObject {
    Q_OBJECT
private slots:
    void dragComingToRestDoesNotDecelerate();
    void flickDecelerates();
    void pagingSettlesOnPageBoundaries_data();
    void pagingSettlesOnPageBoundaries();
    void fastFlickPagesOnce_data();
    void fastFlickPagesOnce();
    void stopMotionEndsAGlideWhereItIs();
    void programmaticOffsetReportsOnlyDidScroll();
    void animatedOffsetEndsWithScrollingAnimation();
    void scrollRectToVisible_data();
    void scrollRectToVisible();
    void wheelBurstEndsLikeAReleasedDrag();
    void wheelOverSidewaysStripInsideTableIsLeftToTheTable();
    void offsetSetDuringDecelerationContinuesFromThere();
    void subviewsLiveOnTheContentPlane();

private:
    // The window is held by value and is the scroll view's parent, so sv is a raw pointer that
    // lives as long as the fixture. The delegate is set before show() so that the recorder is
    // already attached when the view first appears.
    struct Fixture {
        View window{QRectF(0, 0, 1024, 768)};
        ScrollView *sv;
        ScrollRecorder rec;
        Fixture(QSizeF content, bool paging = false)
        {
            sv = new ScrollView(QRectF(0, 0, 400, 300), &window);
            sv->setContentSize(content);
            sv->setPagingEnabled(paging);
            sv->setDelegate(&rec);
            window.show();
        }
    };
};

void TestScrollView::dragComingToRestDoesNotDecelerate()
{
    Fixture f(QSizeF(2000, 300));
    Finger finger(f.sv);
    finger.press(QPointF(300, 150));
    // Twenty steps 30 ms apart, followed by a 300 ms hold, leave almost no velocity at release.
    // didEndDragging therefore reports false and no deceleration starts.
    finger.move(QPointF(-200, 0), 20, 30);
    finger.hold(300);
    finger.release();
    QTRY_COMPARE(f.sv->scroller()->state(), QScroller::Inactive);
    QCOMPARE(f.rec.calls, QStringList({"willBeginDragging", "didEndDragging(false)"}));
    QVERIFY(f.rec.didScrollCount > 0);
    // A 200 px leftward drag moves the content offset rightward; the bound of 100 leaves room for
    // movement the view does not pass on.
    QVERIFY(f.sv->contentOffset().x() > 100);
    QCOMPARE(f.sv->isDragging(), false);
}

void TestScrollView::flickDecelerates()
{
    Fixture f(QSizeF(4000, 300));
    Finger finger(f.sv);
    finger.press(QPointF(350, 150));
    // Five steps 10 ms apart make a fast flick, so the release carries velocity into a glide.
    finger.move(QPointF(-250, 0), 5, 10);
    finger.release();
    // These three callbacks are already recorded when release() returns; only the end of
    // deceleration comes later.
    QCOMPARE(f.rec.calls, QStringList({"willBeginDragging", "didEndDragging(true)",
                                       "willBeginDecelerating"}));
    QVERIFY(f.sv->isDecelerating());
    const qreal atRelease = f.sv->contentOffset().x();
    // A fourth entry means the glide has finished; the timeout allows for a long coast.
    QTRY_VERIFY_WITH_TIMEOUT(f.rec.calls.size() == 4, 10000);
    QCOMPARE(f.rec.calls.last(), QStringLiteral("didEndDecelerating"));
    QVERIFY(f.sv->contentOffset().x() > atRelease); // momentum carried it on
    QCOMPARE(f.sv->isDecelerating(), false);
}

void TestScrollView::pagingSettlesOnPageBoundaries_data()
{
    QTest::addColumn<qreal>("drag");
    QTest::addColumn<int>("msPerStep");
    // Rows: 120 px is less than half of a 400 px page, 290 px is more than half, and 8 ms steps
    // make a flick. Every row must still come to rest on a multiple of 400.
    QTest::newRow("slow short drag") << qreal(-120) << 40;
    QTest::newRow("slow long drag") << qreal(-290) << 40;
    QTest::newRow("flick") << qreal(-150) << 8;
}

void TestScrollView::pagingSettlesOnPageBoundaries()
{
    QFETCH(qreal, drag);
    QFETCH(int, msPerStep);
    Fixture f(QSizeF(400 * 6, 300), true);
    Finger finger(f.sv);
    finger.press(QPointF(350, 150));
    finger.move(QPointF(drag, 0), 10, msPerStep);
    finger.release();
    QTRY_COMPARE_WITH_TIMEOUT(f.sv->scroller()->state(), QScroller::Inactive, 10000);
    const qreal x = f.sv->contentOffset().x();
    // Worked example: x=800 gives fmod(1200,400)=0 and compares 1 with 1, so it passes; x=790
    // gives 390+1, so it fails. The +1 is needed because qFuzzyCompare cannot compare a value with
    // zero.
    QVERIFY2(qFuzzyCompare(std::fmod(x + 400, 400.0) + 1, 1.0), qPrintable(QString::number(x)));
    QCOMPARE(f.sv->contentOffset().y(), 0.0);
    QCOMPARE(f.rec.calls.last(), QStringLiteral("didEndDecelerating"));
}

void TestScrollView::fastFlickPagesOnce_data()
{
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("dx");
    // The third row starts at 900, between the pages at 800 and 1200, so the target depends on
    // where the drag left the content and not on where it began.
    QTest::newRow("forward from a page") << qreal(800) << qreal(-380);
    QTest::newRow("back from a page") << qreal(2000) << qreal(380);
    QTest::newRow("forward from between pages") << qreal(900) << qreal(-380);
}

// However fast the flick, paging goes on to the page edge next to where the finger let go, in
// the flick's direction, and no further.
void TestScrollView::fastFlickPagesOnce()
{
    QFETCH(qreal, start);
    QFETCH(qreal, dx);
    Fixture f(QSizeF(400 * 10, 300), true);
    f.sv->setContentOffset(QPointF(start, 0));
    Finger finger(f.sv);
    // The touch starts near the trailing edge, so a 380 px travel stays inside the 400 px view:
    // 390-380=10 and 10+380=390.
    finger.flick(QPointF(dx < 0 ? 390 : 10, 150), dx);
    QVERIFY(f.sv->isDecelerating());
    // The expected edge is worked out from the offset the recorder saved when the drag ended.
    // Example forward: an offset of 1250 gives page 3.125, ceil 4, expected 1600; an offset of
    // exactly 1200 gives page 3, so page+1=4 and expected 1600. Example back: 1650 gives floor 4,
    // expected 1600; exactly 1600 goes to 1200.
    const qreal page = f.rec.offsetAtEndOfDrag.x() / 400;
    const qreal expected = 400 * (dx < 0 ? (std::ceil(page) == page ? page + 1 : std::ceil(page))
                                         : (std::floor(page) == page ? page - 1 : std::floor(page)));
    QTRY_VERIFY_WITH_TIMEOUT(f.sv->scroller()->state() == QScroller::Inactive && !f.sv->isDecelerating(), 10000);
    QCOMPARE(f.sv->contentOffset().x(), expected);
    QCOMPARE(f.rec.calls.last(), QStringLiteral("didEndDecelerating"));
}

void TestScrollView::stopMotionEndsAGlideWhereItIs()
{
    Fixture f(QSizeF(8000, 300));
    Finger finger(f.sv);
    finger.flick(QPointF(350, 150), -250);
    QVERIFY(f.sv->isDecelerating());
    QTest::qWait(50); // a moment into the glide, as a snap comes after one
    // Called mid-glide; the checks that follow require stopMotion to clear the deceleration flag
    // and leave the scroller Inactive before it returns.
    f.sv->stopMotion();
    const QPointF stoppedAt = f.sv->contentOffset();
    QVERIFY(!f.sv->isDecelerating());
    QCOMPARE(f.sv->scroller()->state(), QScroller::Inactive);
    // Whoever stopped it takes over: no end of deceleration is reported.
    QCOMPARE(f.rec.calls, QStringList({"willBeginDragging", "didEndDragging(true)", "willBeginDecelerating"}));
    // A programmatic offset afterwards is not carried on by the stopped glide.
    f.sv->setContentOffset(stoppedAt + QPointF(100, 0));
    // Gives any timer of the stopped glide time to fire, so a leftover step would show up as a
    // changed offset.
    QTest::qWait(100);
    QCOMPARE(f.sv->contentOffset(), stoppedAt + QPointF(100, 0));
}

void TestScrollView::programmaticOffsetReportsOnlyDidScroll()
{
    Fixture f(QSizeF(2000, 300));
    f.sv->setContentOffset(QPointF(640, 0));
    // A programmatic offset produces exactly one didScroll and none of the drag or deceleration
    // callbacks.
    QCOMPARE(f.rec.didScrollCount, 1);
    QCOMPARE(f.rec.lastScrolledOffset, QPointF(640, 0));
    QVERIFY(f.rec.calls.isEmpty());
    // The content plane moved under the viewport.
    auto *child = new View(QRectF(700, 10, 50, 50));
    f.sv->addSubview(child);
    // The child sits at content x 700 and the offset is 640, so it appears at 700-640=60 in the
    // view; y is unchanged because the y offset is 0.
    QCOMPARE(child->mapTo(f.sv, QPoint(0, 0)), QPoint(60, 10));
}

void TestScrollView::animatedOffsetEndsWithScrollingAnimation()
{
    Fixture f(QSizeF(2000, 300));
    f.sv->setContentOffset(QPointF(500, 0), true);
    // Waits for the animation to finish; didEndScrollingAnimation must be the only lifecycle
    // callback.
    QTRY_COMPARE(f.rec.calls, QStringList({"didEndScrollingAnimation"}));
    QCOMPARE(f.sv->contentOffset(), QPointF(500, 0));
    QVERIFY(f.rec.didScrollCount > 1); // it reported the way there
}

void TestScrollView::scrollRectToVisible_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("expected");
    // With content 2000 wide and a view 400 wide, the largest offset is 1600. "right of view": the
    // rect ends at 1000, so 1000-400=600. "left of view": the offset goes to the rect's left edge,
    // 200.
    QTest::newRow("already visible") << QPointF(100, 0) << QRectF(150, 0, 100, 50) << QPointF(100, 0);
    QTest::newRow("right of view") << QPointF(0, 0) << QRectF(900, 0, 100, 50) << QPointF(600, 0);
    QTest::newRow("left of view") << QPointF(800, 0) << QRectF(200, 0, 100, 50) << QPointF(200, 0);
    QTest::newRow("as wide as view") << QPointF(0, 0) << QRectF(200, 0, 400, 300) << QPointF(200, 0);
    // The rect would need offset 1900, which is clamped to 1600. The next row's rect begins at
    // -300, which is clamped to 0.
    QTest::newRow("clamped at the end") << QPointF(0, 0) << QRectF(1900, 0, 400, 300) << QPointF(1600, 0);
    QTest::newRow("clamped at the start") << QPointF(500, 0) << QRectF(-300, 0, 400, 300) << QPointF(0, 0);
}

void TestScrollView::scrollRectToVisible()
{
    QFETCH(QPointF, start);
    QFETCH(QRectF, rect);
    QFETCH(QPointF, expected);
    Fixture f(QSizeF(2000, 300));
    f.sv->setContentOffset(start);
    // Clears the didScroll counted by the setContentOffset above, so that only scrollRectToVisible
    // is measured.
    f.rec.didScrollCount = 0;
    f.sv->scrollRectToVisible(rect, false);
    QCOMPARE(f.sv->contentOffset(), expected); // at once, not animated
    // No didScroll is expected when the rect is already visible and the offset does not change.
    QCOMPARE(f.rec.didScrollCount, start == expected ? 0 : 1);
    QVERIFY(f.rec.calls.isEmpty());
}

void TestScrollView::wheelBurstEndsLikeAReleasedDrag()
{
    // The content is only taller than the view, so wheel input can move only y.
    Fixture f(QSizeF(400, 3000));
    for (int i = 0; i < 3; ++i) {
        // One notch down with no scroll phase. The view gets no start or end phase from the wheel,
        // so it has to decide for itself when the burst is over.
        QWheelEvent wheel(QPointF(200, 150), f.sv->mapToGlobal(QPointF(200, 150)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(f.sv, &wheel);
    }
    QVERIFY(f.sv->contentOffset().y() > 0);
    // Right after three synchronous events, only the start of a drag has been reported; QTRY then
    // waits for the view to close the burst with the same sequence a released flick produces.
    QCOMPARE(f.rec.calls, QStringList({"willBeginDragging"}));
    QTRY_COMPARE(f.rec.calls, QStringList({"willBeginDragging", "didEndDragging(true)",
                                           "willBeginDecelerating", "didEndDecelerating"}));
}

void TestScrollView::wheelOverSidewaysStripInsideTableIsLeftToTheTable()
{
    // A horizontal-only strip nested in a vertical-only table.
    Fixture f(QSizeF(400, 3000)); // scrolls up and down
    auto *strip = new ScrollView(QRectF(0, 0, 400, 100));
    strip->setContentSize(QSizeF(4000, 100));
    f.sv->addSubview(strip);
    QWheelEvent wheel(QPointF(50, 50), strip->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &wheel);
    // A vertical wheel over a strip that cannot scroll vertically leaves the strip's offset
    // unchanged.
    QCOMPARE(strip->contentOffset(), QPointF(0, 0));
    QVERIFY(!wheel.isAccepted()); // so it goes on to the table around the strip
    QWheelEvent sideways(QPointF(50, 50), strip->mapToGlobal(QPointF(50, 50)), QPoint(),
                         QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &sideways);
    // A horizontal wheel is taken by the strip itself.
    QVERIFY(strip->contentOffset().x() > 0);

    // On its own, a sideways strip takes the plain wheel.
    Fixture alone(QSizeF(4000, 300));
    QWheelEvent plain(QPointF(50, 50), alone.sv->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(alone.sv, &plain);
    // With no vertical scroller around it, a sideways-only view turns the vertical wheel into
    // horizontal motion.
    QVERIFY(alone.sv->contentOffset().x() > 0);
}

void TestScrollView::offsetSetDuringDecelerationContinuesFromThere()
{
    // An endless strip jumps back by a stretch while it decelerates; the motion goes on from
    // the new place and covers about the same distance as without the jump.
    auto flick = [](Fixture &f, bool jump) {
        // Starts at 4000 in 8000-wide content, so the flick has room to run in either direction.
        f.sv->setContentOffset(QPointF(4000, 0));
        Finger finger(f.sv);
        finger.press(QPointF(350, 150));
        finger.move(QPointF(-250, 0), 5, 10);
        finger.release();
        // Returns -1 when no glide starts or it never ends, so the travel checks below fail and
        // print the value.
        if (!f.sv->isDecelerating())
            return qreal(-1);
        if (jump)
            f.sv->setContentOffset(QPointF(f.sv->contentOffset().x() - 3000, 0));
        // Travel is measured from after the jump, so the jump itself does not count toward it.
        const qreal start = f.sv->contentOffset().x();
        if (!QTest::qWaitFor([&] { return !f.sv->isDecelerating(); }, 10000))
            return qreal(-1);
        return f.sv->contentOffset().x() - start;
    };
    Fixture plain(QSizeF(8000, 300));
    const qreal plainTravel = flick(plain, false);
    Fixture jumped(QSizeF(8000, 300));
    const qreal jumpedTravel = flick(jumped, true);
    QVERIFY2(plainTravel > 50, qPrintable(QString::number(plainTravel)));
    QVERIFY2(qAbs(jumpedTravel - plainTravel) < plainTravel * 0.5,
             qPrintable(QStringLiteral("%1 vs %2").arg(jumpedTravel).arg(plainTravel)));
    // Shows the glide did not go back to its old track. Example: with a plain travel of 600 the
    // bound is 1000+900=1900, far below the near-4000 offsets on the old track.
    QVERIFY(jumped.sv->contentOffset().x() < 4000 - 3000 + plainTravel * 1.5);
}

void TestScrollView::subviewsLiveOnTheContentPlane()
{
    Fixture f(QSizeF(2000, 300));
    auto *a = new View(QRectF(10, 10, 20, 20));
    a->setTag(7);
    f.sv->addSubview(a);
    // addSubview puts the view into subviews, sets its superview and makes it findable by tag.
    QCOMPARE(f.sv->subviews(), QList<View *>({a}));
    QCOMPARE(a->superview(), f.sv);
    QCOMPARE(f.sv->viewWithTag(7), a);
}

QTEST_MAIN(TestScrollView)
#include "tst_scrollview.moc"
