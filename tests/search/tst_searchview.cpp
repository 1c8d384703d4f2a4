/*
 * Exercises the search filter strip of VelSearchView in tablet and phone forms, with
 * RecordingParent standing in as the parent controller so removals and clears can be counted.
 * Adding a title creates a leading "Clear all Filters:" chip followed by one chip per title and
 * hides the filter label. On phone it also moves the category table down once. Clearing reverses
 * all of that and calls the parent's clearAdvancedFilters. verifyPacked checks after each change
 * that the chips sit edge to edge from the label's x. A removal, by tap or by
 * readjustSelectionView, reports token, title and term id to the parent before the remaining chips
 * close up.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "search/VelSearchView.h"
#include "search/VelSearchViewParent.h"

#include <QtTest>

// Registers the enum with QMetaType so QTest::addColumn and QFETCH can carry it as a data-driven
// column.
Q_DECLARE_METATYPE(VelSearchView::Form)

namespace {
// What the strip tells its search screen.
struct RecordingParent : VelSearchViewParent {
    // One entry per removal in call order, each compared by the tests as a whole string.
    QStringList removed;
    // Counts clearAdvancedFilters calls; the tests expect one per clear of the strip.
    int clears = 0;
    // Optional hook run after the removal is recorded, so a test can react from inside the
    // callback, for example by clearing the strip re-entrantly.
    std::function<void()> onRemove;
    void didDeSelectCategoryItemWithTermIDString(const QString &token, const QString &title, int termID) override
    {
        // The two-string arg fills %1 and %2 in one pass and termID then fills %3; for example
        // token "t", title "Vegan" and 32 give "t|Vegan|32".
        removed << QString("%1|%2|%3").arg(token, title).arg(termID);
        if (onRemove)
            onRemove();
    }
    void clearAdvancedFilters() override { ++clears; }
};

// Collects each chip's Normal-state title in strip order, including the leading clear-all chip.
QStringList chipTitles(const VelSearchView &view)
{
    QStringList titles;
    for (Button *chip : view.chips())
        titles << chip->titleForState(Control::Normal);
    return titles;
}

// Chips lie side by side from the label's x, five points apart, and the strip ends after them.
void verifyPacked(const VelSearchView &view)
{
    qreal x = view.filterTitleLabel()->frame().x();
    for (Button *chip : view.chips()) {
        QCOMPARE(chip->frame().x(), x);
        QCOMPARE(chip->frame().y(), 0.0);
        QCOMPARE(chip->frame().height(), 47.0);
        // Advances by the chip width plus the 5-point gap; for example, chips 100 and 60 wide
        // starting at x 10 sit at 10 and 115, and the end is 180.
        x += chip->frame().width() + 5;
    }
    QCOMPARE(view.xValue(), x);
    QCOMPARE(view.selectionView()->contentSize().width(), x);
}
} // namespace

class TstSearchView : public QObject {
    Q_OBJECT
private slots:
    void layoutOfEachForm_data()
    {
        QTest::addColumn<VelSearchView::Form>("form");
        QTest::addColumn<QRectF>("strip");
        QTest::addColumn<QRectF>("categoryTable");
        QTest::addColumn<QRectF>("categoryTableWithChips");
        QTest::addColumn<bool>("filterSelected");
        // Tablet keeps the category table in place when chips appear and starts with a filter
        // selected; phone moves the table down 48 points and shrinks it by the same 48, starting
        // unselected.
        QTest::newRow("tablet") << VelSearchView::Form::Tablet << QRectF(0, 97, 1048, 47) << QRectF(0, 144, 300, 624)
                                << QRectF(0, 144, 300, 624) << true;
        QTest::newRow("phone") << VelSearchView::Form::Phone << QRectF(0, 65, 320, 47) << QRectF(0, 65, 320, 503)
                               << QRectF(0, 113, 320, 455) << false;
    }

    void layoutOfEachForm()
    {
        QFETCH(VelSearchView::Form, form);
        QFETCH(QRectF, strip);
        QFETCH(QRectF, categoryTable);
        QFETCH(QRectF, categoryTableWithChips);
        QFETCH(bool, filterSelected);
        // The view's frame follows the form: a tablet-size or a phone-size screen.
        const QRectF frame = form == VelSearchView::Form::Tablet ? QRectF(0, 0, 1024, 768) : QRectF(0, 0, 320, 568);
        VelSearchView view(frame, form);
        RecordingParent parent;
        view.setParentController(&parent);
        QCOMPARE(view.selectionView()->frame(), strip);
        // Tags 800 and 900 tell the names table from the values table; only the tablet form builds
        // a values table.
        QCOMPARE(view.categoryNamesTableView()->tag(), 800);
        QCOMPARE(view.categoryNamesTableView()->frame(), categoryTable);
        QCOMPARE(view.categoryValuesTableView() != nullptr, form == VelSearchView::Form::Tablet);
        if (view.categoryValuesTableView())
            QCOMPARE(view.categoryValuesTableView()->tag(), 900);
        QCOMPARE(view.isFilterSelected(), filterSelected);

        // A new title returns false; true is returned for a title already present, as the next
        // test checks.
        QVERIFY(!view.updateSelectionViewWithTitle("Italian", 12));
        QVERIFY(view.filterTitleLabel()->isHidden());
        QCOMPARE(chipTitles(view), QStringList({"Clear all Filters:", "Italian"}));
        // The clear-all chip is the one tagged -1.
        QCOMPARE(view.chips().first()->tag(), -1);
        QCOMPARE(view.categoryNamesTableView()->frame(), categoryTableWithChips);
        QVERIFY(view.isFilterSelected());
        QVERIFY(!view.updateSelectionViewWithTitle("Asian", 14));
        // The table moves down once only.
        QCOMPARE(view.categoryNamesTableView()->frame(), categoryTableWithChips);
        verifyPacked(view);

        // Clearing brings back the label, rewinds x to it and resets the content width to the
        // strip's own width. It also returns the table frame and the selection state and notifies
        // the parent once.
        view.clearSelectionView();
        QVERIFY(view.chips().isEmpty());
        QVERIFY(!view.filterTitleLabel()->isHidden());
        QCOMPARE(view.xValue(), view.filterTitleLabel()->frame().x());
        QCOMPARE(view.selectionView()->contentSize().width(), strip.width());
        QCOMPARE(view.categoryNamesTableView()->frame(), categoryTable);
        QCOMPARE(view.isFilterSelected(), filterSelected);
        QCOMPARE(parent.clears, 1);
    }

    void sameTitleAddsNoChipAndMissingTitleNone()
    {
        VelSearchView view(QRectF(0, 0, 1024, 768), VelSearchView::Form::Tablet);
        // A null title adds nothing, not even the clear-all chip, and still returns false.
        QVERIFY(!view.updateSelectionViewWithTitle(QString(), 3));
        QVERIFY(view.chips().isEmpty());
        QVERIFY(!view.updateSelectionViewWithTitle("Vegan", 32));
        const qreal end = view.xValue();
        // A repeated title returns true and leaves the chips and x unchanged, even with a
        // different term id.
        QVERIFY(view.updateSelectionViewWithTitle("Vegan", 99));
        QCOMPARE(chipTitles(view), QStringList({"Clear all Filters:", "Vegan"}));
        QCOMPARE(view.xValue(), end);
        QVERIFY(view.checkTitleAvailabilityWithText("Vegan"));
        QVERIFY(!view.checkTitleAvailabilityWithText("Vegetarian"));
    }

    void tappedChipGoesAndTheRestCloseUp()
    {
        VelSearchView view(QRectF(0, 0, 1024, 768), VelSearchView::Form::Tablet);
        RecordingParent parent;
        view.setParentController(&parent);
        view.updateSelectionViewWithTitle("Anna Berg Kitchen", 7);
        view.updateSelectionViewWithTitle("Italian", 12);
        view.updateSelectionViewWithTitle("Dessert", 21);
        // The view is shown so the simulated mouse click reaches the chip widget.
        view.show();
        QTest::mouseClick(view.chips().at(2), Qt::LeftButton, {}, QPoint(5, 5)); // "Italian"
        QCOMPARE(parent.removed, QStringList{"uid:12 |Italian|12"});
        // QTRY_ polls because the chips may close up only after the click has returned.
        QTRY_COMPARE(chipTitles(view), QStringList({"Clear all Filters:", "Anna Berg Kitchen", "Dessert"}));
        verifyPacked(view);

        // The screen clears the strip when the last filter went: the chip is not removed twice.
        parent.onRemove = [&view] { view.clearSelectionView(); };
        // Index 1 is the first filter chip after clear-all; its removal fires the hook, which
        // clears the whole strip while the removal is still under way.
        view.readjustSelectionView(view.chips().at(1));
        QTRY_VERIFY(view.chips().isEmpty());
        QVERIFY(!view.filterTitleLabel()->isHidden());
        // The only clear so far came through the hook, so exactly one clearAdvancedFilters call is
        // expected.
        QCOMPARE(parent.clears, 1);

        view.updateSelectionViewWithTitle("Vegan", 32);
        // The first chip is clear-all; tapping it empties the strip and notifies the parent a
        // second time.
        QTest::mouseClick(view.chips().first(), Qt::LeftButton, {}, QPoint(5, 5)); // clear all
        QTRY_VERIFY(view.chips().isEmpty());
        QCOMPARE(parent.clears, 2);
    }
};

QTEST_MAIN(TstSearchView)
#include "tst_searchview.moc"
