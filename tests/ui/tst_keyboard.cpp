/*
 * Tests keyboard navigation over one window built once in initTestCase: buttons placed out of
 * reading order, hidden, disabled and non-interactive controls, a text field, a horizontal table
 * fed by Row, and a last button. The slots run in declaration order and share that window and its
 * focus, so each starts where the previous one left off. The ring test begins with Tab from Tile 0
 * after the Backtab, and the Return test presses Space on the Tile 8 left by the arrow test.
 * Helpers turn the tab chain and the focused widget into names through nameOf, and key sends each
 * keystroke to whatever holds focus.
 */
#include "ScrollRecorder.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The layer used without a mouse: what Tab visits and in which order, arrows inside a list
// (scrolling as a flick does), Return/Space/Escape, and the ring that shows the focus.
namespace {
// Data source and delegate for ten tiles; it remembers the last selected row and passes scroll
// callbacks to ScrollRecorder so the arrow test can compare them with a flick's sequence.
struct Row : TableViewDataSource, TableViewDelegate, ScrollRecorder {
    int count = 10;
    int selected = -1;
    int numberOfRowsInSection(TableView *, int) override { return count; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &ip) override
    {
        // Cells are reused by identifier; a new one is made only when none is free.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("tile"));
        if (!cell)
            cell = new TableViewCell(QStringLiteral("tile"));
        cell->textLabel()->setText(QStringLiteral("Tile %1").arg(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &ip) override { selected = ip.row; }
    // Each scroll callback is forwarded explicitly to the ScrollRecorder base, whose calls list
    // the tests read and clear.
    void scrollViewDidScroll(ScrollView *sv) override { ScrollRecorder::scrollViewDidScroll(sv); }
    void scrollViewWillBeginDragging(ScrollView *sv) override { ScrollRecorder::scrollViewWillBeginDragging(sv); }
    void scrollViewDidEndDragging(ScrollView *sv, bool d) override { ScrollRecorder::scrollViewDidEndDragging(sv, d); }
    void scrollViewWillBeginDecelerating(ScrollView *sv) override { ScrollRecorder::scrollViewWillBeginDecelerating(sv); }
    void scrollViewDidEndDecelerating(ScrollView *sv) override { ScrollRecorder::scrollViewDidEndDecelerating(sv); }
};

// Title and object name are set equal, so nameOf and findChild<Button *> both find a button by its
// title.
Button *button(View *parent, const QString &title, const QRectF &frame)
{
    auto *b = new Button(frame);
    b->setTitle(title);
    b->setObjectName(title);
    parent->addSubview(b);
    return b;
}

// Maps a widget to the name used in the expected lists: a line edit by its placeholder, a table
// cell by its label text, otherwise the object name with the accessible name as fallback, and null
// as (none).
QString nameOf(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->placeholderText();
    if (auto *cell = qobject_cast<TableViewCell *>(w))
        return cell->textLabel()->text();
    return w->objectName().isEmpty() ? w->accessibleName() : w->objectName();
}
} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> m_window;
    TableView *m_table = nullptr;
    Row m_row;
    int m_pressedA = 0;

    // Names of the window's current tab chain as KeyboardNavigator computes it, in visiting order.
    QStringList chain()
    {
        QStringList names;
        for (QWidget *w : KeyboardNavigator::tabChain(m_window.get()))
            names << nameOf(w);
        return names;
    }
    // Sends the key to the focused widget, or to the window when nothing has focus, as a real
    // keystroke would be routed.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_window.get(), k, mods);
    }
    QString focused() { return nameOf(QApplication::focusWidget()); }

private slots:
    void initTestCase()
    {
        m_window = std::make_unique<Window>(QSizeF(480, 400));
        // Made out of reading order on purpose.
        button(m_window.get(), "C", QRectF(10, 100, 80, 30));
        button(m_window.get(), "B", QRectF(200, 10, 80, 30));
        // Only A counts presses; the Return test reads the count.
        button(m_window.get(), "A", QRectF(10, 12, 80, 30))
            ->addTarget(Control::TouchUpInside, [this](Control *) { ++m_pressedA; });
        // This button, the disabled one and the one under the non-interactive view are all
        // expected to be missing from the chain.
        button(m_window.get(), "hidden", QRectF(300, 10, 80, 30))->setHidden(true);
        button(m_window.get(), "disabled", QRectF(300, 50, 80, 30))->setEnabled(false);
        auto *inert = new View(QRectF(300, 100, 100, 40));
        inert->setUserInteractionEnabled(false);
        m_window->addSubview(inert);
        button(inert, "under interaction off", QRectF(0, 0, 80, 30));
        auto *field = new TextField(QRectF(10, 55, 200, 30));
        field->setPlaceholder(QStringLiteral("Username"));
        m_window->addSubview(field);
        // A table 300 wide with tiles 100 wide shows three tiles at once; the arrow test's offset
        // check relies on these sizes.
        m_table = new TableView(QRectF(0, 150, 300, 100), nullptr, TableView::Orientation::Horizontal);
        m_table->setRowHeight(100);
        m_table->setDataSource(&m_row);
        m_table->setDelegate(&m_row);
        m_window->addSubview(m_table);
        m_table->reloadData();
        button(m_window.get(), "D", QRectF(10, 300, 80, 30));
        m_window->makeKeyAndVisible();
        m_window->activateWindow();
        // Waits for activation so focus and key clicks reach this window.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Lays out the table so its cells exist before the first chain is read.
        m_table->layoutIfNeeded();
    }

    // The expected chain puts A (y 12) before B (y 10), so the two count as one line read left to
    // right, followed by Username (y 55), C (y 100), the table (y 150) and D (y 300).
    void tabFollowsReadingOrderWhereATapReaches()
    {
        // A list is one stop; hidden, disabled and untouchable controls are none.
        QCOMPARE(chain(), (QStringList{"A", "B", "Username", "C", "Tile 0", "D"}));
        m_window->setFocus();
        QStringList visited;
        // Seven Tabs from the window walk the six stops and wrap to A.
        for (int i = 0; i < 7; ++i) {
            key(Qt::Key_Tab);
            visited << focused();
        }
        QCOMPARE(visited, (QStringList{"A", "B", "Username", "C", "Tile 0", "D", "A"}));
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("D"));
        // Shift+Tab and Backtab with Shift both step back one stop: from A to D, then from D to
        // Tile 0.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("Tile 0"));
    }

    void ringShowsTheKeyboardFocusOnly()
    {
        // Focus is still on Tile 0 from the previous slot, so one Tab reaches D.
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("D"));
        auto *ring = m_window->findChild<FocusRing *>();
        QVERIFY(ring);
        QTRY_VERIFY(ring->isVisible());
        // The ring encloses D's frame at (10, 300), 80 x 30.
        QVERIFY(ring->geometry().contains(QRect(QPoint(10, 300), QSize(80, 30))));
        // A click on empty window space at (400, 380) must hide the ring and turn off the keyboard
        // focus mode at once.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(400, 380));
        QVERIFY(!ring->isVisible());
        QVERIFY(!KeyboardNavigator::showsFocusRing());
    }

    void arrowsMoveInAListAndScrollAsAFlickDoes()
    {
        m_window->setFocus();
        key(Qt::Key_Tab); // A
        // Four more Tabs pass B, Username and C to reach Tile 0.
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Tile 0"));
        m_row.calls.clear();
        for (int i = 1; i <= 5; ++i) {
            key(Qt::Key_Right);
            QCOMPARE(focused(), QStringLiteral("Tile %1").arg(i));
        }
        // The focused tile is in sight, and the table was told like after a flick.
        QVERIFY(m_table->contentOffset().x() >= 5 * 100 + 100 - 300);
        QVERIFY(m_row.calls.contains("didEndDecelerating"));
        // Ten more presses from Tile 5 stop at the last tile instead of wrapping.
        for (int i = 0; i < 10; ++i)
            key(Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("Tile 9"));
        // At the end a further arrow still reports a flick, so a row can load its next page.
        m_row.calls.clear();
        key(Qt::Key_Right);
        QCOMPARE(m_row.calls, (QStringList{"willBeginDragging", "didEndDragging(true)", "willBeginDecelerating",
                                           "didEndDecelerating"}));
        key(Qt::Key_Left);
        QCOMPARE(focused(), QStringLiteral("Tile 8"));
        // Tab leaves the list and comes back to where it was.
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("D"));
        // Shift+Tab from D returns to Tile 8, not Tile 0: the list keeps its last focused row.
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("Tile 8"));
    }

    // Space selects the focused tile through the delegate, Return presses a focused button, and
    // Escape presses the most recently set escape control while it exists; once the cover and its
    // close button are deleted, Escape falls back to back.
    void returnAndSpacePressEscapeTakesTheOneOnTop()
    {
        key(Qt::Key_Space);
        QCOMPARE(m_row.selected, 8);
        m_window->findChild<Button *>("A")->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(m_pressedA, 1);

        int backPressed = 0, closePressed = 0;
        Button *back = button(m_window.get(), "back", QRectF(400, 300, 60, 30));
        back->addTarget(Control::TouchUpInside, [&](Control *) { ++backPressed; });
        KeyboardNavigator::setEscapeControl(back);
        auto *cover = new View(m_window->bounds());
        m_window->addSubview(cover);
        Button *close = button(cover, "close", QRectF(400, 10, 60, 30));
        close->addTarget(Control::TouchUpInside, [&](Control *) { ++closePressed; });
        KeyboardNavigator::setEscapeControl(close);
        QCOMPARE(chain(), QStringList{"close"}); // nothing under the cover
        m_window->setFocus();
        key(Qt::Key_Escape);
        QCOMPARE(closePressed, 1);
        QCOMPARE(backPressed, 0);
        // Deleting the cover also deletes close, so the next Escape goes to back.
        delete cover;
        key(Qt::Key_Escape);
        QCOMPARE(backPressed, 1);
        // Removes back so the window is again as initTestCase built it.
        delete back;
    }

    // What lies beside a popover is out of reach; Escape closes it as a tap beside it does.
    void escapeClosesAPopover()
    {
        // Counts popoverDidDismiss calls; exactly one is expected.
        struct Told : PopoverDelegate {
            int dismissed = 0;
            void popoverDidDismiss(Popover *) override { ++dismissed; }
        } told;
        auto content = ViewController::create<ViewController>();
        button(content->view(), "Off", QRectF(10, 10, 80, 30));
        Popover popover(content);
        popover.setDelegate(&told);
        popover.setPopoverContentSize(QSizeF(200, 100));
        // Presented from B without animation, so the chain changes at once.
        popover.presentFromRect(QRectF(0, 0, 80, 30), m_window->findChild<Button *>("B"), false);
        // While shown, only the popover's Close and its content's Off are reachable; the window's
        // controls drop out.
        QCOMPARE(chain(), (QStringList{"Close", "Off"}));
        m_window->setFocus();
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Off"));
        key(Qt::Key_Escape);
        QVERIFY(!popover.isPopoverVisible());
        QCOMPARE(told.dismissed, 1);
        // Polled, since the window's controls may rejoin the chain only after the popover has
        // fully gone.
        QTRY_COMPARE(chain().first(), QStringLiteral("A"));
    }

    void anAlertTakesTheKeysUntilItGoes()
    {
        // No delegate; Cancel and OK are its two buttons, and while shown they make up the whole
        // chain.
        auto *alert = new AlertView(QStringLiteral("Brantell"), QStringLiteral("Sure?"), nullptr,
                                    QStringLiteral("Cancel"), {QStringLiteral("OK")});
        alert->show();
        QCOMPARE(KeyboardNavigator::tabChain(m_window.get()).size(), 2);
        key(Qt::Key_Tab);
        // The first Tab reaches Cancel and the second OK.
        QCOMPARE(qobject_cast<Button *>(QApplication::focusWidget())->currentTitle(), QStringLiteral("Cancel"));
        key(Qt::Key_Tab);
        QCOMPARE(qobject_cast<Button *>(QApplication::focusWidget())->currentTitle(), QStringLiteral("OK"));
        key(Qt::Key_Escape);
        // Escape dismisses the alert, and the window's chain starts at A again.
        QVERIFY(!alert->isShown());
        QCOMPARE(chain().first(), QStringLiteral("A"));
        // F1 lists the shortcuts in an alert of its own.
        m_window->setFocus();
        // F1 from the window shows one help alert whose message mentions Tab; it is dismissed so
        // no alert outlives the test.
        key(Qt::Key_F1);
        QCOMPARE(AlertView::shownAlerts().size(), 1);
        QVERIFY(AlertView::shownAlerts().first()->message().contains("Tab"));
        AlertView::shownAlerts().first()->dismissWithClickedButtonIndex(0);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
