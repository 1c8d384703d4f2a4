/*
 * initTestCase builds one window holding one view of each kind, plus a shown alert and action
 * sheet, and files each under a kind name in m_views; iface() turns such a name into the
 * accessible interface the tests inspect. The data-driven check compares role, name, states and
 * actions per kind. The next two tests drive values and press actions on those same views. The
 * last three tests build hosts of their own to check reading order and coverage.
 */
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <memory>

// What assistive technology reads from the views of the layer: role, name, states and actions
// per kind of control, and the press action doing what a tap does.
namespace {
// Three rows, with one object acting as both data source and delegate; selected stays -1 until a
// row is selected.
struct Rows : TableViewDataSource, TableViewDelegate {
    int selected = -1;
    int numberOfRowsInSection(TableView *, int) override { return 3; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &ip) override
    {
        // Cells are reused by identifier, which is why the text is set on every call and not only
        // when a cell is created.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &ip) override { selected = ip.row; }
};

// Two sections of two rows, each under a title.
struct Sections : TableViewDataSource, TableViewDelegate {
    int numberOfSectionsInTableView(TableView *) override { return 2; }
    int numberOfRowsInSection(TableView *, int) override { return 2; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &ip) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("Row %1.%2").arg(ip.section).arg(ip.row));
        return cell;
    }
    // The header height matches the 30-point frame of the title label.
    std::optional<qreal> heightForHeaderInSection(TableView *, int) override { return 30; }
    View *viewForHeaderInSection(TableView *, int section) override
    {
        auto *title = new Label(QRectF(0, 0, 300, 30));
        title->setText(QStringLiteral("Section %1").arg(section));
        return title;
    }
};

// Lists the relevant flags in a fixed order joined by single spaces, so expected strings like
// "focusable checkable checked" compare exactly. passwordEdit is spelt "protected", and flags not
// listed here, such as focused or invisible, never appear.
QString stateFlags(const QAccessible::State &s)
{
    QStringList out;
    if (s.disabled) out << "disabled";
    if (s.focusable) out << "focusable";
    if (s.selected) out << "selected";
    if (s.checkable) out << "checkable";
    if (s.checked) out << "checked";
    if (s.busy) out << "busy";
    if (s.passwordEdit) out << "protected";
    if (s.modal) out << "modal";
    return out.join(' ');
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> m_window;
    // Maps the kind names used by the data rows to widgets. Several entries are inner widgets (a
    // field's line edit, a strip page, a table cell), not views added to the window.
    QHash<QString, QWidget *> m_views;
    Rows m_rows;
    // Moved by the tab label's recognizer and the titled button's TouchUpInside target;
    // pressDoesWhatATapDoes expects each to go from 0 to 1.
    int m_taps = 0;
    int m_presses = 0;

    QAccessibleInterface *iface(const QString &kind) { return QAccessible::queryAccessibleInterface(m_views.value(kind)); }

private slots:
    void initTestCase()
    {
        m_window = std::make_unique<Window>(QSizeF(480, 640));
        // Adds a view to the window and records it under its kind in one step; inner widgets are
        // inserted into m_views directly instead.
        auto add = [this](const QString &kind, View *v) {
            m_window->addSubview(v);
            m_views.insert(kind, v);
        };
        auto *titled = new Button(QRectF(10, 10, 100, 40));
        titled->setTitle(QStringLiteral("LOGIN"));
        titled->addTarget(Control::TouchUpInside, [this](Control *) { ++m_presses; });
        add("titled button", titled);
        auto *icon = new Button(QRectF(120, 10, 40, 40));
        icon->setAccessibleName(QStringLiteral("Cast"));
        add("icon button", icon);
        auto *disabled = new Button(QRectF(170, 10, 60, 40));
        disabled->setTitle(QStringLiteral("Skip"));
        disabled->setEnabled(false);
        add("disabled button", disabled);
        auto *heart = new Button(QRectF(240, 10, 30, 30));
        heart->setAccessibleName(QStringLiteral("Remove from favorites"));
        // The checked trait makes the expected states include checkable and checked, and makes the
        // expected action toggle instead of press.
        AccessibleTraits::setChecked(heart, true);
        add("favorite heart", heart);
        auto *text = new Label(QRectF(10, 60, 200, 20));
        text->setText(QStringLiteral("Quick dinners"));
        add("label", text);
        auto *tab = new Label(QRectF(220, 60, 100, 20));
        tab->setText(QStringLiteral("WORLD"));
        // The role and selected state come from traits set here, and the tap recognizer added
        // below is what pressDoesWhatATapDoes triggers.
        AccessibleTraits::setRole(tab, QAccessible::PageTab);
        AccessibleTraits::setSelected(tab, true);
        tab->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) { ++m_taps; }));
        add("tab label", tab);
        auto *user = new TextField(QRectF(10, 90, 200, 30));
        user->setPlaceholder(QStringLiteral("Username"));
        add("text field", user);
        // The accessible entry is the field's inner line edit, which is expected to carry the
        // placeholder as its name.
        m_views.insert("text entry", user->lineEdit());
        auto *password = new TextField(QRectF(220, 90, 200, 30));
        password->setPlaceholder(QStringLiteral("Password"));
        password->setSecureTextEntry(true);
        add("password field", password);
        m_views.insert("password entry", password->lineEdit());
        auto *seek = new Slider(QRectF(10, 130, 300, 30));
        seek->setAccessibleName(QStringLiteral("Position"));
        // The time trait makes the value read as a duration rather than as a plain number.
        AccessibleTraits::setValueIsTime(seek, true);
        seek->setMaximumValue(240);
        seek->setValue(65);
        add("time slider", seek);
        auto *volume = new Slider(QRectF(10, 170, 100, 30));
        volume->setValue(0.5f);
        add("slider", volume);
        auto *strip = new CircularPageStrip(QRectF(0, 210, 480, 40));
        strip->setPageWidth(160);
        QList<View *> pages;
        for (const char *name : {"QUICK", "WORLD", "SWEET"}) {
            auto *page = new View(QRectF(0, 0, 160, 40));
            auto *caption = new Label(page->bounds(), page);
            caption->setText(QLatin1String(name));
            pages << page;
        }
        strip->setPages(pages);
        add("page strip", strip);
        m_views.insert("strip page", pages.at(0));
        auto *table = new TableView(QRectF(0, 260, 480, 200));
        table->setDataSource(&m_rows);
        table->setDelegate(&m_rows);
        table->setAccessibleName(QStringLiteral("Dinners")); // named, yet reached through its rows
        add("table", table);
        table->reloadData();
        table->layoutIfNeeded();
        // Once layoutIfNeeded has created the visible cells, row 1 can be fetched as a real cell
        // for the "table row" case.
        m_views.insert("table row", table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
        auto *busyHost = new View(QRectF(0, 470, 480, 100));
        add("busy host", busyHost);
        m_views.insert("progress overlay", ProgressOverlay::showOverlayAddedTo(busyHost, false));
        m_window->makeKeyAndVisible();

        // The alert and the action sheet are shown only after the window is visible; the sheet is
        // shown inside that window.
        auto *alert = new AlertView(QStringLiteral("Brantell"), QStringLiteral("Wrong password"), nullptr,
                                    QStringLiteral("OK"));
        alert->show();
        m_views.insert("alert", alert);
        auto *sheet = new ActionSheet(QStringLiteral("Share"), nullptr, QStringLiteral("Cancel"), QString(),
                                      {QStringLiteral("Facebook")});
        sheet->showInView(m_window.get());
        m_views.insert("action sheet", sheet);
        // Waits for the window to be exposed before any test queries states that depend on it.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
    }

    void controlsReadAsTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QStringList>("actions");
        // Action names come from Qt's own constants, so the expected lists match what
        // actionNames() reports.
        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        QTest::newRow("titled button") << "titled button" << int(QAccessible::Button) << "LOGIN" << "focusable" << QStringList{press};
        QTest::newRow("icon button") << "icon button" << int(QAccessible::Button) << "Cast" << "focusable" << QStringList{press};
        // A disabled button is expected to be neither focusable nor pressable.
        QTest::newRow("disabled button") << "disabled button" << int(QAccessible::Button) << "Skip" << "disabled" << QStringList{};
        QTest::newRow("favorite heart") << "favorite heart" << int(QAccessible::Button) << "Remove from favorites"
                                         << "focusable checkable checked" << QStringList{toggle};
        QTest::newRow("label") << "label" << int(QAccessible::StaticText) << "Quick dinners" << "" << QStringList{};
        QTest::newRow("tab label") << "tab label" << int(QAccessible::PageTab) << "WORLD" << "focusable selected" << QStringList{press};
        QTest::newRow("text entry") << "text entry" << int(QAccessible::EditableText) << "Username" << "focusable" << QStringList{};
        QTest::newRow("password entry") << "password entry" << int(QAccessible::EditableText) << "Password"
                                         << "focusable protected" << QStringList{};
        QTest::newRow("time slider") << "time slider" << int(QAccessible::Slider) << "Position" << "focusable" << QStringList{};
        // The strip itself has no name and no states; its pages carry them.
        QTest::newRow("page strip") << "page strip" << int(QAccessible::PageTabList) << "" << "" << QStringList{};
        QTest::newRow("strip page") << "strip page" << int(QAccessible::PageTab) << "QUICK" << "focusable selected" << QStringList{press};
        // The table keeps its given name but offers no action; a reader presses its rows.
        QTest::newRow("table") << "table" << int(QAccessible::List) << "Dinners" << "" << QStringList{};
        QTest::newRow("table row") << "table row" << int(QAccessible::ListItem) << "Row 1" << "focusable" << QStringList{press};
        QTest::newRow("progress overlay") << "progress overlay" << int(QAccessible::ProgressBar) << "Loading" << "busy" << QStringList{};
        QTest::newRow("alert") << "alert" << int(QAccessible::AlertMessage) << "Brantell" << "focusable modal" << QStringList{};
        QTest::newRow("action sheet") << "action sheet" << int(QAccessible::Dialog) << "Share" << "modal" << QStringList{};
    }

    void controlsReadAsTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, states);
        QFETCH(QStringList, actions);
        QAccessibleInterface *a = iface(kind);
        QVERIFY(a && a->isValid());
        QCOMPARE(int(a->role()), role);
        QCOMPARE(a->text(QAccessible::Name), name);
        QAccessible::State s = a->state();
        // Which view holds focus depends on what ran before, so that flag is cleared before the
        // comparison.
        s.focused = false; // whichever has the focus now
        QCOMPARE(stateFlags(s), states);
        QStringList offered;
        if (QAccessibleActionInterface *act = a->actionInterface())
            offered = act->actionNames();
        // Set-focus is dropped before comparing, so each row lists only the actions particular to
        // its kind.
        offered.removeAll(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(offered, actions);
    }

    void alertCarriesItsMessageAndSliderItsTime()
    {
        QCOMPARE(iface("alert")->text(QAccessible::Description), QStringLiteral("Wrong password"));
        QAccessibleInterface *seek = iface("time slider");
        // 65 seconds of a 240-second maximum reads "1:05 of 4:00".
        QCOMPARE(seek->text(QAccessible::Value), QStringLiteral("1:05 of 4:00"));
        QCOMPARE(iface("slider")->text(QAccessible::Value), QStringLiteral("50%"));
        QAccessibleValueInterface *value = seek->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->maximumValue().toDouble(), 240.0);
        // The step a reader uses to move the slider is expected to be 10, in the same units as the
        // value.
        QCOMPARE(value->minimumStepSize().toDouble(), 10.0);
        int changes = 0;
        auto *slider = static_cast<Slider *>(m_views.value("time slider"));
        // Counts ValueChanged events, so the test can check that a value set through the
        // accessible interface notifies targets exactly once.
        slider->addTarget(Control::ValueChanged, [&](Control *) { ++changes; });
        value->setCurrentValue(100.0);
        QCOMPARE(slider->value(), 100.0f);
        QCOMPARE(changes, 1);
    }

    void pressDoesWhatATapDoes()
    {
        const QString press = QAccessibleActionInterface::pressAction();
        // Each press is checked against the counter that a real tap would move: the button's
        // target, the label's recognizer and the table delegate's selection.
        iface("titled button")->actionInterface()->doAction(press);
        QCOMPARE(m_presses, 1);
        iface("tab label")->actionInterface()->doAction(press);
        QCOMPARE(m_taps, 1);
        iface("table row")->actionInterface()->doAction(press);
        QCOMPARE(m_rows.selected, 1);
        // A selection made through the press also shows in the row's accessible state.
        QVERIFY(iface("table row")->state().selected);
        iface("disabled button")->actionInterface()->doAction(press); // nothing to do, no crash
    }

    // Children read top to bottom and left to right, whatever order they were added in (a bar
    // at the bottom added before the title bar).
    void childrenReadInReadingOrder()
    {
        View host(QRectF(0, 0, 300, 200));
        auto button = [&](const QString &name, const QRectF &frame) {
            auto *b = new Button(frame);
            b->setAccessibleName(name);
            host.addSubview(b);
        };
        // Expected order: tops of 0 and 2 form one line, read by x (Title 0, Information 0,
        // Subtitles 180, Done 240); then Play at 160 and Volume at 162, by x 0 and 200.
        button("Play", QRectF(0, 160, 40, 40));
        button("Volume", QRectF(200, 162, 80, 36));
        auto *panel = new Label(QRectF(0, 0, 150, 150)); // a panel under the bar, raised over it
        panel->setText(QStringLiteral("Information"));
        host.addSubview(panel);
        button("Done", QRectF(240, 0, 60, 40));
        button("Title", QRectF(0, 0, 150, 40));
        button("Subtitles", QRectF(180, 2, 40, 36));
        // Raising the panel puts it last in stacking order, yet it is expected to read second,
        // right after Title at the same position.
        panel->raise();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&host);
        QStringList read;
        for (int i = 0; i < a->childCount(); ++i)
            read << a->child(i)->text(QAccessible::Name);
        QCOMPARE(read, (QStringList{"Title", "Information", "Subtitles", "Done", "Play", "Volume"}));
        // indexOfChild must agree with the reading order that child() uses, not with the order in
        // which the views were added.
        QCOMPARE(a->indexOfChild(a->child(2)), 2);
    }

    // Section titles float over the rows, raised above them; they still read before their rows.
    void sectionTitlesReadBeforeTheirRows()
    {
        Sections sections;
        TableView table(QRectF(0, 0, 300, 400));
        table.setDataSource(&sections);
        table.setDelegate(&sections);
        table.reloadData();
        table.layoutIfNeeded();
        QStringList read;
        // A depth-first walk in document order: children are prepended in reverse so that child 0
        // is taken next, and each named text or row is read when it is visited.
        QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(&table)};
        while (!pending.isEmpty()) {
            QAccessibleInterface *a = pending.takeFirst();
            const int role = int(a->role());
            if ((role == QAccessible::StaticText || role == QAccessible::ListItem) && !a->text(QAccessible::Name).isEmpty())
                read << a->text(QAccessible::Name);
            if (role == QAccessible::ListItem)
                continue; // a row reads as one
            for (int i = a->childCount() - 1; i >= 0; --i)
                pending.prepend(a->child(i));
        }
        // Each title reads just before its two rows, even though the titles are stacked above
        // them.
        QCOMPARE(read, (QStringList{"Section 0", "Row 0.0", "Row 0.1", "Section 1", "Row 1.0", "Row 1.1"}));
    }

    // A view laid over the whole window puts everything drawn before it out of sight, until it
    // goes.
    void coveredViewsAreOutOfSight()
    {
        Window window(QSizeF(200, 200));
        auto *screen = new View(window.bounds());
        auto *button = new Button(QRectF(10, 10, 60, 30));
        button->setAccessibleName(QStringLiteral("Play"));
        screen->addSubview(button);
        window.addSubview(screen);
        // Added after the screen, so the cover lies on top and spans the whole window.
        auto *cover = new View(window.bounds());
        window.addSubview(cover);
        window.show();
        // Everything under the full-window cover is expected to be invisible, including the screen
        // that holds the button, while the cover itself stays visible.
        QVERIFY(QAccessible::queryAccessibleInterface(button)->state().invisible);
        QVERIFY(QAccessible::queryAccessibleInterface(screen)->state().invisible);
        QVERIFY(!QAccessible::queryAccessibleInterface(cover)->state().invisible);
        cover->setFrame(QRectF(0, 100, 200, 100)); // half the window: no longer a cover
        QVERIFY(!QAccessible::queryAccessibleInterface(button)->state().invisible);
        cover->setFrame(window.bounds());
        // A hidden cover hides nothing, even at full size.
        cover->setHidden(true);
        QVERIFY(!QAccessible::queryAccessibleInterface(button)->state().invisible);
        // A window wider than its surface has bars beside it; a cover of the surface still hides
        // everything under it, from a reader and from Tab.
        cover->setHidden(false);
        window.resize(400, 200);
        // The resize takes effect asynchronously, so the width is polled until it reaches 400.
        QTRY_COMPARE(window.width(), 400);
        // The surface stays 200 wide inside the 400-wide window, so the cover, still 200 by 200,
        // spans exactly the surface.
        QCOMPARE(window.surfaceRect().width(), 200.0);
        QVERIFY(QAccessible::queryAccessibleInterface(button)->state().invisible);
        // Coverage also removes the button from the keyboard focus stops, not only from what a
        // reader sees.
        QVERIFY(!KeyboardNavigator::focusStops(&window).contains(button));
    }
};

// QtTest runs the private slots in declaration order, between initTestCase and cleanupTestCase.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
