/*
 * Drives TableView and CircularPageStrip through a data source and delegates that record what they
 * are asked for. Source serves sections of settable row counts, reuses cells by identifier and
 * tags each header with 500 plus its section. The tests can then count allocations, fills and
 * header requests after scrolling or reloading. Settled records each index a strip settles on and
 * checks that the page it is handed carries that index as its tag. Every slot builds its own table
 * or strip, so no state passes between tests.
 */
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <QTest>

namespace {
// Sections of given sizes; counts the cells it makes and the headers it is asked for.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // Row count per section; its length is the section count, and tests replace it before
    // reloadData or reloadSections.
    QList<int> rows{10, 10, 10};
    // Counts only newly allocated cells, because a dequeued cell is reused before a new one is
    // made; comparing it before and after scrolling shows reuse.
    int made = 0;
    QList<int> headersAsked;
    // Every index path handed a cell, in order, repeats included.
    QList<IndexPath> filled;
    int numberOfSectionsInTableView(TableView *) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView *, int s) override { return rows[s]; }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("CellID"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("CellID"));
            ++made;
        }
        // The text encodes the index path as section.row, e.g. 1.4, so a test can check that a
        // reused cell was refilled for its new row.
        cell->textLabel()->setText(QStringLiteral("%1.%2").arg(ip.section).arg(ip.row));
        filled << ip;
        return cell;
    }
    // Fixed 44-point headers; with 44-point rows every section offset becomes a whole multiple of
    // 44.
    std::optional<qreal> heightForHeaderInSection(TableView *, int) override { return 44; }
    View *viewForHeaderInSection(TableView *, int s) override
    {
        headersAsked << s;
        auto *v = new View(QRectF(0, 0, 300, 44));
        // Tag 500 + s identifies the header, e.g. 501 for section 1.
        v->setTag(500 + s);
        return v;
    }
};

// Each test gives page i tag i, so the comparison inside fails the test if the strip reports a
// page that does not sit at the settled index.
class Settled : public CircularPageStripDelegate {
public:
    QList<int> indexes;
    void pageStripDidSettle(CircularPageStrip *, int index, View *page) override
    {
        QCOMPARE(page->tag(), index);
        indexes << index;
    }
};
} // namespace

class TestTables : public QObject {
    Q_OBJECT
private slots:
    void onlyVisibleRowsHaveCellsAndCellsAreReused();
    void reloadSectionsAsksOnlyForThoseSections();
    void headersArePinnedWhileTheirSectionIsInSight();
    void horizontalTableRunsLeftToRight();
    void stripSettlesOnProgrammaticIndex();
    void stripWrapsAroundBothWays_data();
    void stripWrapsAroundBothWays();
    void stripTapCentresThatPage();
};

void TestTables::onlyVisibleRowsHaveCellsAndCellsAreReused()
{
    Source src;
    TableView table(QRectF(0, 0, 300, 440));
    table.setRowHeight(44);
    table.setDataSource(&src);
    table.setDelegate(&src);
    table.reloadData();
    // Three 44-point headers plus thirty 44-point rows: 132 + 1320 = 1452.
    QCOMPARE(table.contentSize().height(), 3 * 44 + 30 * 44.0);
    const int firstScreen = src.made;
    // 440 / 44 = 10 rows fit, and one more covers a row cut by the edge.
    QVERIFY(firstScreen <= 11); // a screenful, not all thirty rows
    table.setContentOffset(QPointF(0, 600));
    table.setContentOffset(QPointF(0, 1000));
    // Cells that left the top are dequeued again for the rows now shown, so at most two extra are
    // built.
    QVERIFY2(src.made <= firstScreen + 2, qPrintable(QString::number(src.made))); // reused
    for (TableViewCell *cell : table.visibleCells()) {
        const IndexPath ip = *table.indexPathForCell(cell);
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("%1.%2").arg(ip.section).arg(ip.row));
        QVERIFY(cell->frame().intersects(table.visibleRect()));
    }
    // Row 0.0 spans y 44 to 88, far above the offset of 1000, so it has no cell.
    QCOMPARE(table.cellForRowAtIndexPath({0, 0}), nullptr); // scrolled away
}

void TestTables::reloadSectionsAsksOnlyForThoseSections()
{
    Source src;
    src.rows = {3, 3, 3};
    // At 1000 points tall, all three headers and nine rows (528 points) are on screen, so every
    // row has a cell.
    TableView table(QRectF(0, 0, 300, 1000));
    table.setDataSource(&src);
    table.setDelegate(&src);
    table.reloadData();
    TableViewCell *keep = table.cellForRowAtIndexPath({0, 1});
    // Clearing the logs here means only requests made by reloadSections are counted.
    src.filled.clear();
    src.headersAsked.clear();
    src.rows[1] = 5; // the section grew
    table.reloadSections({1});
    int inSection1 = 0;
    for (const IndexPath &ip : std::as_const(src.filled)) {
        QVERIFY(ip.section != 0); // rows above the reloaded section keep their cells
        inSection1 += ip.section == 1;
    }
    // All five rows of the grown section are filled again.
    QCOMPARE(inSection1, 5);
    QCOMPARE(src.headersAsked, QList<int>({1}));
    QCOMPARE(table.cellForRowAtIndexPath({0, 1}), keep); // untouched
    // Row 2.0 follows three headers and 3 + 5 rows: 132 + 352 = 484.
    QCOMPARE(table.rectForRowAtIndexPath({2, 0}).y(), 3 * 44 + 8 * 44.0); // later rows moved
}

void TestTables::headersArePinnedWhileTheirSectionIsInSight()
{
    Source src;
    TableView table(QRectF(0, 0, 300, 300));
    table.setDataSource(&src);
    table.setDelegate(&src);
    table.reloadData();
    QCOMPARE(table.headerViewForSection(0)->tag(), 500);
    QCOMPARE(table.headerViewForSection(0)->superview(), &table);
    // Section 0 spans 0 to 484 (header plus ten rows), so at offset 100 its header is pinned to
    // the top edge, at y 100.
    table.setContentOffset(QPointF(0, 100)); // inside section 0
    QCOMPARE(table.headerViewForSection(0)->frame().y(), 100.0);
    const qreal section1 = table.rectForSection(1).y();
    // At offset 464, section 1's header still starts at its own y of 484, 20 points below the top.
    // It pushes section 0's header up to end where it begins: 484 - 44 = 440.
    table.setContentOffset(QPointF(0, section1 - 20)); // section 1's header pushes 0's away
    QCOMPARE(table.headerViewForSection(0)->frame().y(), section1 - 44);
    QCOMPARE(table.headerViewForSection(1)->frame().y(), section1);
}

void TestTables::horizontalTableRunsLeftToRight()
{
    Source src;
    src.rows = {20};
    // No delegate is set, so the header height comes only from setSectionHeaderHeight, and the row
    // height runs along x.
    TableView row(QRectF(0, 0, 1024, 180), nullptr, TableView::Orientation::Horizontal);
    row.setRowHeight(256);
    row.setSectionHeaderHeight(0);
    row.setDataSource(&src);
    row.reloadData();
    // Twenty 256-point rows with zero-height headers: 5120.
    QCOMPARE(row.contentLength(), 20 * 256.0);
    QCOMPARE(row.contentSize(), QSizeF(20 * 256.0, 180));
    // Row 2 starts at 2 * 256 = 512 and takes the table's full height of 180.
    QCOMPARE(row.rectForRowAtIndexPath({0, 2}), QRectF(512, 0, 256, 180));
    // 1024 / 256 = 4 cells fill the width exactly.
    QCOMPARE(row.visibleCells().size(), 4);
}

void TestTables::stripSettlesOnProgrammaticIndex()
{
    Settled settled;
    CircularPageStrip strip(QRectF(0, 0, 320, 50));
    // A page is one point wider than a third of 320, about 107.7, so partial neighbours flank the
    // centred page.
    strip.setPageWidth(320 / 3.0 + 1);
    QList<View *> pages;
    for (int i = 0; i < 6; ++i) {
        auto *p = new View();
        p->setTag(i);
        pages << p;
    }
    strip.setPages(pages);
    strip.setDelegate(&settled);
    strip.scrollToPage(4, false);
    // A non-animated jump settles before scrollToPage returns, so a plain comparison is enough;
    // the animated jump below needs QTRY to wait.
    QCOMPARE(settled.indexes, QList<int>({4}));
    QCOMPARE(strip.currentIndex(), 4);
    // The page's centre in strip coordinates must be at x 160, the strip's middle, within one
    // point.
    QVERIFY(qAbs(pages[4]->convertRectToView(pages[4]->bounds(), &strip).center().x() - 160) < 1);
    strip.scrollToPage(1, true);
    QTRY_COMPARE(settled.indexes, QList<int>({4, 1}));
}

void TestTables::stripWrapsAroundBothWays_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("wheelSteps"); // negative: towards earlier pages
    QTest::addColumn<int>("expected");
    // With six pages, one step back from page 0 wraps to 5 and one step on from 5 wraps to 0.
    QTest::newRow("back from the first page to the last") << 0 << -1 << 5;
    QTest::newRow("on from the last page to the first") << 5 << 1 << 0;
}

void TestTables::stripWrapsAroundBothWays()
{
    QFETCH(int, start);
    QFETCH(int, wheelSteps);
    QFETCH(int, expected);
    Settled settled;
    CircularPageStrip strip(QRectF(0, 0, 320, 50));
    strip.setPageWidth(320 / 3.0 + 1);
    QList<View *> pages;
    for (int i = 0; i < 6; ++i) {
        auto *p = new View();
        p->setTag(i);
        pages << p;
    }
    strip.setPages(pages);
    strip.scrollToPage(start, false);
    // The delegate is set after the initial jump, so only the settle caused by the wheel is
    // recorded.
    strip.setDelegate(&settled);
    // A wheel burst moves it on by one page and it settles there.
    auto *scroller = strip.findChild<ScrollView *>();
    // The angle delta is -40 per step: the row going back (wheelSteps -1) sends +40, the row going
    // on sends -40.
    QWheelEvent wheel(QPointF(160, 25), QPointF(160, 25), QPoint(), QPoint(0, -40 * wheelSteps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller, &wheel);
    QTRY_COMPARE(settled.indexes, QList<int>({expected}));
    QCOMPARE(strip.currentIndex(), expected);
    QVERIFY(qAbs(pages[expected]->convertRectToView(pages[expected]->bounds(), &strip).center().x() - 160) < 1);
}

void TestTables::stripTapCentresThatPage()
{
    Settled settled;
    View window(QRectF(0, 0, 320, 50));
    auto *strip = new CircularPageStrip(QRectF(0, 0, 320, 50), &window);
    strip->setPageWidth(320 / 3.0 + 1);
    QList<View *> pages;
    for (int i = 0; i < 5; ++i) {
        auto *p = new View();
        p->setTag(i);
        pages << p;
    }
    strip->setPages(pages);
    strip->setDelegate(&settled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The page right of the centre: press and release without moving.
    auto *scroll = strip->findChild<ScrollView *>();
    // Press and release happen at the same point 10 ms apart with no move between them, so the
    // scroller sees a tap. x 280 lies beyond the centred page's right edge (about 160 + 53.8),
    // inside the page after it.
    scroll->scroller()->handleInput(QScroller::InputPress, QPointF(280, 25), 0);
    scroll->scroller()->handleInput(QScroller::InputRelease, QPointF(280, 25), 10);
    QTRY_COMPARE(settled.indexes, QList<int>({1}));
}

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
