/*
 * Drives the endless channel tab strip of the browse screen through taps, flicks, programmatic
 * selections and a reset notification, and checks what the strip reports to a recording selection
 * target. Each test builds a fresh strip with build(). build() waits out the snap that building
 * starts, then clears the record so counts begin at zero. The strip lays out the names with copies
 * of the last two before them and copies of the first two after them. So the main label for tag t
 * sits at position t + 2.
 */
#include "support/Finger.h"

#include "browse/VelBrowseSelectionTarget.h"
#include "browse/VelBrowseView.h"
#include "platform/ui/Label.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <QtTest>

namespace {
// Records what the strip tells the browse screen.
class RecordingTarget : public VelBrowseSelectionTarget {
public:
    // Weak pointers, so a label deleted by a rebuild reads as null rather than dangling; the flick
    // test checks the first one is still alive.
    QList<QPointer<Label>> selections;
    // Counts of setLoadControllerToDefault and updateDetailsOnView calls, read by the tap and
    // reset tests.
    int defaults = 0;
    int redisplays = 0;
    void setLoadControllerToDefault() override { ++defaults; }
    void channelSelectionMade(Label *label) override { selections << label; }
    void updateDetailsOnView() override { ++redisplays; }
};
} // namespace

// The endless channel tab strip: label positions and copies, taps into copies, and the guard
// against a tap during a snap.
class TstBrowseStrip : public QObject {
    Q_OBJECT

    std::unique_ptr<VelBrowseView> strip;
    RecordingTarget target;

    // Builds A, B, C and the two extra tabs, and lets the build's own snap finish.
    void build(const QStringList &names = {"A", "B", "C", "Favorites", "Search"})
    {
        // The view is 1024 wide, so five names at 204.8 each exactly fill it; centreOfView relies
        // on the same width.
        strip = std::make_unique<VelBrowseView>(QRectF(0, 0, 1024, 708));
        target = RecordingTarget();
        strip->populateCategoryNamesInView(names, &target);
        // Populating selects channel 0 at once but tells the target only when the opening snap
        // ends. So wait for that single call and for the animation to stop before wiping the
        // record.
        QTRY_COMPARE_WITH_TIMEOUT(target.selections.size(), 1, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isAnimationInProgress(), 3000);
        target = RecordingTarget();
    }
    qreal centreOfView() const
    {
        // Half the 1024-wide view past the scroll offset gives the view's centre in content
        // coordinates.
        return strip->categoryListView()->contentOffset().x() + 512;
    }

private slots:
    void positionsAndTags()
    {
        build();
        QStringList texts;
        QList<int> tags;
        for (Label *label : strip->labels()) {
            texts << label->text();
            tags << label->tag();
        }
        // Names are upper-cased. The five real labels sit at positions 2 to 6, with Favorites and
        // Search copied before them and A and B copied after.
        QCOMPARE(texts, QStringList({"FAVORITES", "SEARCH", "A", "B", "C", "FAVORITES", "SEARCH", "A", "B"}));
        // A tag is the name's index in the given list, shared by a copy and its main label.
        QCOMPARE(tags, QList<int>({3, 4, 0, 1, 2, 3, 4, 0, 1}));
        // Nine labels of 204.8 each make 1843.2 in all, and position 7 starts at 7 × 204.8 =
        // 1433.6.
        QCOMPARE(strip->totalWidth(), 9 * 204.8);
        QCOMPARE(strip->labelAtPosition(7)->frame().x(), 7 * 204.8);
        QVERIFY(strip->viewWithTag(VelBrowseView::kPointerTag));
        QVERIFY(strip->browseTableView()->clipsToBounds());
    }

    void buildSelectsFirstChannelThenSnapTellsTheScreen()
    {
        strip = std::make_unique<VelBrowseView>(QRectF(0, 0, 1024, 708));
        target = RecordingTarget();
        strip->populateCategoryNamesInView({"A", "B", "C", "Favorites", "Search"}, &target);
        // Nothing reaches the target during populate itself, though the index is already 0.
        QVERIFY(target.selections.isEmpty());
        QCOMPARE(strip->selectedChannelIndex(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(target.selections.size(), 1, 3000);
        QCOMPARE(target.selections.first().data(), strip->labelAtPosition(2));
        // The selected name is highlighted and the next one stays white.
        QCOMPARE(strip->labelAtPosition(2)->textColor(), QColor(201, 179, 21));
        QCOMPARE(strip->labelAtPosition(3)->textColor(), QColor(Qt::white));
    }

    void tapOnACopyWrapsToTheMainLabel_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("tag");
        // The position is where the tap lands and the tag is the channel expected. Positions 7, 8,
        // 0 and 1 are copies, and 4 is a main label.
        QTest::newRow("A at the right end") << 7 << 0;
        QTest::newRow("B at the right end") << 8 << 1;
        QTest::newRow("Favorites at the left end") << 0 << 3;
        QTest::newRow("Search at the left end") << 1 << 4;
        QTest::newRow("main C") << 4 << 2;
    }
    void tapOnACopyWrapsToTheMainLabel()
    {
        QFETCH(int, position);
        QFETCH(int, tag);
        build();
        strip->scrollViewLabelTapGesture(strip->labelAtPosition(position));
        QTRY_COMPARE_WITH_TIMEOUT(target.selections.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isAnimationInProgress(), 3000);
        QCOMPARE(target.selections.size(), 1);
        // Even when a copy is tapped, the selection and the final scroll go to the main label at
        // tag + 2. Tapping position 8 (copy of B, tag 1) ends on position 3.
        Label *main = strip->labelAtPosition(tag + 2);
        QCOMPARE(target.selections.first().data(), main);
        QCOMPARE(strip->selectedChannelIndex(), tag);
        // The tap resets the load controller exactly once.
        QCOMPARE(target.defaults, 1);
        QCOMPARE(centreOfView(), main->frame().center().x());
        // After the snap the list is fully opaque again.
        QCOMPARE(strip->categoryListView()->alpha(), 1.0);
    }

    // A flick glides on after the finger lets go; the snap 0.2 s after the release stops the
    // glide and settles on one label, which is selected once.
    void flickSelectsExactlyOneTab_data()
    {
        QTest::addColumn<qreal>("dx");
        QTest::newRow("to the left") << qreal(-700);
        QTest::newRow("to the right") << qreal(700);
    }
    void flickSelectsExactlyOneTab()
    {
        QFETCH(qreal, dx);
        // Twelve names make the strip far wider than the view, so a 700-pixel flick glides past
        // several labels.
        build({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "Favorites", "Search"});
        strip->show();
        ScrollView *list = strip->categoryListView();
        Finger finger(list);
        // Start near the edge the finger moves away from, so the whole stroke stays inside the
        // 1024-wide list.
        finger.flick(QPointF(dx < 0 ? 900 : 100, 25), dx);
        // Settled means a selection arrived, the snap animation ended, the scroller stopped
        // gliding and touches are accepted again.
        QTRY_VERIFY_WITH_TIMEOUT(!target.selections.isEmpty() && !strip->isAnimationInProgress()
                                     && list->scroller()->state() == QScroller::Inactive
                                     && list->isUserInteractionEnabled(),
                                 10000);
        QCOMPARE(target.selections.size(), 1);
        QVERIFY(target.selections.first());
        QCOMPARE(target.selections.first()->tag(), strip->selectedChannelIndex());
        // Settled with the selected name centred (a copy or its main label).
        const qreal centre = centreOfView();
        Label *centred = nullptr;
        // Left edge inclusive, right exclusive, so a centre lying on a boundary belongs to one
        // label only.
        for (Label *label : strip->labels())
            if (label->frame().left() <= centre && centre < label->frame().right())
                centred = label;
        QVERIFY(centred);
        QCOMPARE(centred->tag(), strip->selectedChannelIndex());
        QCOMPARE(centred->frame().center().x(), centre);
    }

    void tapDuringASnapIsSwallowed()
    {
        build();
        strip->scrollViewLabelTapGesture(strip->labelAtPosition(3)); // B
        strip->scrollViewLabelTapGesture(strip->labelAtPosition(4)); // C, while B's snap runs
        QTRY_COMPARE_WITH_TIMEOUT(target.selections.size(), 1, 5000);
        // The strip refuses touches while snapping, so their return shows B's snap is over.
        QTRY_VERIFY_WITH_TIMEOUT(strip->categoryListView()->isUserInteractionEnabled(), 3000);
        // Only B (tag 1) was selected; the tap on C left no trace.
        QCOMPARE(target.selections.first()->tag(), 1);
        QCOMPARE(strip->selectedChannelIndex(), 1);
    }

    void programSelectionsDoNotCallTheScreen_data()
    {
        QTest::addColumn<bool>("favorites");
        QTest::newRow("favorites") << true;
        QTest::newRow("search") << false;
    }
    void programSelectionsDoNotCallTheScreen()
    {
        QFETCH(bool, favorites);
        build();
        // Code can choose Favorites or Search. The strip then scrolls to their main labels at
        // positions 5 and 6, but the target hears nothing.
        if (favorites)
            strip->selectFavoriteCategory();
        else
            strip->selectSearchCategory();
        const int tag = favorites ? 3 : 4;
        QTRY_COMPARE_WITH_TIMEOUT(strip->selectedChannelIndex(), tag, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isAnimationInProgress(), 3000);
        QVERIFY(target.selections.isEmpty());
        QCOMPARE(centreOfView(), strip->labelAtPosition(tag + 2)->frame().center().x());
    }

    void resetTabRedisplaysUnlessTheIndexIsTwo()
    {
        build();
        // After build the index is 0. The reset redisplays and resets the load controller, both
        // before postNotification returns.
        NotificationCenter::defaultCenter().postNotification("RESET_PREV_TAB");
        QCOMPARE(target.redisplays, 1);
        QCOMPARE(target.defaults, 1);
        strip->scrollViewLabelTapGesture(strip->labelAtPosition(4)); // C, tag 2
        QTRY_COMPARE_WITH_TIMEOUT(strip->selectedChannelIndex(), 2, 5000);
        NotificationCenter::defaultCenter().postNotification("RESET_PREV_TAB");
        // With the index at 2, the reset adds no redisplay, so the count stays at the one from
        // before.
        QCOMPARE(target.redisplays, 1);
    }
};

QTEST_MAIN(TstBrowseStrip)
#include "tst_browsestrip.moc"
