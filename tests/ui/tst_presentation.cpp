/*
 * Tests screen presentation on a fresh 1024 x 768 window per test: modal presentation and
 * dismissal, navigation push and pop, storyboard factories, a side menu, alerts, action sheets,
 * progress overlays and OverlayPresenter. Screen subclasses append their appearance callbacks to
 * the shared g_log, and tests compare it with an exact sequence, so a callback out of order or
 * from a late animation fails the comparison. Animated paths are waited on with QTRY over
 * completions, notifications or presentation values, while fixed waits appear only where paint
 * events are counted. Notification observers are tied to a local QObject so they end with the
 * test.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewPresenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/OverlayPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QPaintEvent>
#include <QTest>

#include <algorithm>

namespace {
// Appearance log shared by every Screen; cleared in init and by tests before the steps they check.
QStringList g_log;

// Writes its appearance callbacks into the shared log.
class Screen : public ViewController {
public:
    explicit Screen(const QString &name) : m_name(name) {}

protected:
    void viewDidLoad() override { g_log << m_name + ".viewDidLoad"; }
    void viewWillAppear(bool) override { g_log << m_name + ".willAppear"; }
    void viewDidAppear(bool) override { g_log << m_name + ".didAppear"; }
    void viewWillDisappear(bool) override { g_log << m_name + ".willDisappear"; }
    void viewDidDisappear(bool) override { g_log << m_name + ".didDisappear"; }

private:
    QString m_name;
};

// Records each alert tap as (tag, button index) so a test can check both which alert and which
// button.
struct AlertTaps : public AlertViewDelegate {
    QList<QPair<int, int>> taps; // tag, index
    void alertViewClickedButtonAtIndex(int tag, int index) override { taps << qMakePair(tag, index); }
};

// Records action-sheet taps by index only.
struct SheetTaps : public ActionSheetDelegate {
    QList<int> taps;
    void actionSheetClickedButtonAtIndex(ActionSheet *, int index) override { taps << index; }
};
} // namespace

class TestPresentation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modalPresentationOrder_data();
    void modalPresentationOrder();
    void dismissingTheMiddleOfAChainDismissesAllAbove();
    void navigationPushAndPopToRoot();
    void storyboardMakesRegisteredScreens();
    void sideMenuOpensAndCloses();
    void alertReportsTappedIndex_data();
    void alertReportsTappedIndex();
    void alertHelperShowsAnAlertView();
    void actionSheetReportsIndex_data();
    void actionSheetReportsIndex();
    void progressOverlayIsOnePerView();
    void fadingOverlayRepaintsOnlyItsBox();
    void overlayDismissWithNothingShownPostsNothing();
    void overlayIsClippedToTabletSize();
    void crossDissolveOverlayKeepsItsAlpha();
    void slidingOverlayReleasesItsController();

private:
    // Created in init and deleted in cleanup, so each test gets its own window.
    Window *window = nullptr;
    // Held as a shared_ptr so cleanup can drop the test's reference before the window goes.
    std::shared_ptr<Screen> root;
};

void TestPresentation::init()
{
    g_log.clear();
    window = new Window(QSizeF(1024, 768));
    root = ViewController::create<Screen>(QStringLiteral("root"));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // The second clear drops root's own load and appearance entries logged during setup, so tests
    // see only what they cause.
    g_log.clear();
}

void TestPresentation::cleanup()
{
    // The test's reference to root is released first, then the window with its views.
    root.reset();
    delete window;
}

void TestPresentation::modalPresentationOrder_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("animated") << true;
    QTest::newRow("not animated") << false;
}

// The expected log interleaves the two screens: modal loads and will appear before root will
// disappear, root's didDisappear follows modal's didAppear, and the completion runs last, animated
// or not.
void TestPresentation::modalPresentationOrder()
{
    QFETCH(bool, animated);
    auto modal = ViewController::create<Screen>(QStringLiteral("modal"));
    bool presented = false;
    root->presentViewController(modal, animated, [&] {
        g_log << "completion";
        presented = true;
    });
    QTRY_VERIFY(presented);
    QCOMPARE(g_log, QStringList({"modal.viewDidLoad", "modal.willAppear", "root.willDisappear",
                                 "modal.didAppear", "root.didDisappear", "completion"}));
    QCOMPARE(root->presentedViewController(), modal);
    QCOMPARE(modal->presentingViewController(), root.get());
    QCOMPARE(modal->view()->superview(), window);   // inside the one window
    QCOMPARE(modal->view()->frame(), window->bounds());
    // The modal is a child view filling the window, not a separate top-level window.
    QVERIFY(!modal->view()->isWindow());

    g_log.clear();
    bool dismissed = false;
    modal->dismissViewControllerAnimated(animated, [&] {
        g_log << "completion";
        dismissed = true;
    });
    QTRY_VERIFY(dismissed);
    // Dismissal mirrors presentation: both will callbacks come before both did callbacks, then the
    // completion.
    QCOMPARE(g_log, QStringList({"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                 "root.didAppear", "completion"}));
    QCOMPARE(root->presentedViewController(), nullptr);
    // The dismissed modal's view is detached.
    QCOMPARE(modal->view()->superview(), nullptr);
}

// Dismissing on root with two screens stacked above it removes both in one animated step with a
// single completion.
void TestPresentation::dismissingTheMiddleOfAChainDismissesAllAbove()
{
    auto video = ViewController::create<Screen>(QStringLiteral("video"));
    auto player = ViewController::create<Screen>(QStringLiteral("player"));
    // Not animated, so both screens are up before topViewController is read.
    root->presentViewController(video, false);
    video->presentViewController(player, false);
    QCOMPARE(window->topViewController(), player.get());
    bool done = false;
    root->dismissViewControllerAnimated(true, [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(root->presentedViewController(), nullptr);
    QCOMPARE(video->presentedViewController(), nullptr);
    QCOMPARE(player->view()->superview(), nullptr);
    QCOMPARE(window->topViewController(), root.get());
}

void TestPresentation::navigationPushAndPopToRoot()
{
    auto first = ViewController::create<Screen>(QStringLiteral("first"));
    auto nav = ViewController::create<NavigationController>(first);
    auto second = ViewController::create<Screen>(QStringLiteral("second"));
    auto third = ViewController::create<Screen>(QStringLiteral("third"));
    nav->view()->setFrame(QRectF(0, 0, 320, 568));
    nav->pushViewController(second, false);
    nav->pushViewController(third, true);
    // The animated push changes topViewController at once, before its animation ends.
    QCOMPARE(nav->topViewController(), third);
    QCOMPARE(third->navigationController(), nav.get());
    // The push is over when its completion has run, not when the frame arrives: a late
    // completion would otherwise log into the next test.
    QTRY_VERIFY(g_log.contains(QStringLiteral("second.didDisappear")));
    // The pushed view fills the navigation view's 320 x 568 frame.
    QCOMPARE(third->view()->frame(), QRectF(0, 0, 320, 568));
    // Popping returns the removed controllers bottom to top and leaves only first, whose view is
    // back inside the navigation view.
    const auto popped = nav->popToRootViewControllerAnimated(false);
    QCOMPARE(popped, QList<ViewControllerPtr>({second, third}));
    QCOMPARE(nav->viewControllers(), QList<ViewControllerPtr>({first}));
    QCOMPARE(first->view()->superview(), nav->view());
    QCOMPARE(third->view()->superview(), nullptr);
}

// A factory is keyed by storyboard name and identifier together; the same identifier under another
// storyboard name gives nullptr.
void TestPresentation::storyboardMakesRegisteredScreens()
{
    Storyboard::registerFactory(QStringLiteral("main_iPhone"), QStringLiteral("VelMenuViewController"),
                                [] { return ViewController::create<Screen>(QStringLiteral("menu")); });
    auto made = Storyboard::storyboardWithName(QStringLiteral("main_iPhone"))
                    .instantiateViewControllerWithIdentifier(QStringLiteral("VelMenuViewController"));
    QVERIFY(made);
    // The made screen records which storyboard it came from.
    QCOMPARE(made->storyboardName(), QStringLiteral("main_iPhone"));
    QCOMPARE(Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                 .instantiateViewControllerWithIdentifier(QStringLiteral("VelMenuViewController")),
             nullptr); // same identifier, other storyboard
}

void TestPresentation::sideMenuOpensAndCloses()
{
    auto content = ViewController::create<Screen>(QStringLiteral("content"));
    auto menu = ViewController::create<Screen>(QStringLiteral("menu"));
    // 270 is the menu width, giving the open frame (0, 0, 270, 568) and the closed x of -270.
    auto container = ViewController::create<SideMenuContainer>(content, menu, 270);
    container->view()->setFrame(QRectF(0, 0, 320, 568));
    // containerOf finds the container from its content controller.
    QCOMPARE(SideMenuContainer::containerOf(content.get()), container.get());
    QVERIFY(menu->view()->isHidden());
    g_log.clear();
    bool opened = false;
    container->setMenuState(SideMenuContainer::MenuState::LeftMenuOpen, true, [&] { opened = true; });
    QTRY_VERIFY(opened);
    QVERIFY(container->isMenuOpen());
    QCOMPARE(menu->view()->frame(), QRectF(0, 0, 270, 568)); // slid in from the left
    // Opening gives the menu its appearance callbacks and logs nothing for the content screen.
    QCOMPARE(g_log, QStringList({"menu.willAppear", "menu.didAppear"}));
    bool closed = false;
    // Toggling while open closes the menu, sliding it back to x = -270 and hiding it.
    container->toggleLeftSideMenu([&] { closed = true; });
    QTRY_VERIFY(closed);
    QVERIFY(!container->isMenuOpen());
    QCOMPARE(menu->view()->frame().x(), -270.0);
    QVERIFY(menu->view()->isHidden());
}

// With a cancel title, index 0 is the cancel button and the other titles follow; with an empty
// one, the others start at 0 and cancelButtonIndex is -1.
void TestPresentation::alertReportsTappedIndex_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<int>("tapped");
    QTest::newRow("cancel of two") << "NO" << QStringList{"YES"} << 0;
    QTest::newRow("other of two") << "NO" << QStringList{"YES"} << 1;
    QTest::newRow("single cancel") << "OK" << QStringList{} << 0;
    // With no cancel, index 1 is the second other button, B.
    QTest::newRow("no cancel") << "" << QStringList{"A", "B"} << 1;
}

void TestPresentation::alertReportsTappedIndex()
{
    QFETCH(QString, cancel);
    QFETCH(QStringList, others);
    QFETCH(int, tapped);
    AlertTaps delegate;
    auto *alert = new AlertView(QStringLiteral("Brantell"), QStringLiteral("Do you wish to logout?"),
                                &delegate, cancel, others);
    // The tag is passed back to the delegate with every tap.
    alert->setTag(7);
    alert->show();
    QVERIFY(alert->isShown());
    QCOMPARE(alert->superview(), window);
    QCOMPARE(alert->cancelButtonIndex(), cancel.isEmpty() ? -1 : 0);
    // One click must report one (tag, index) pair and close the alert, leaving no shown alerts.
    QTest::mouseClick(alert->buttonAtIndex(tapped), Qt::LeftButton);
    QCOMPARE(delegate.taps, (QList<QPair<int, int>>{{7, tapped}}));
    QVERIFY(AlertView::shownAlerts().isEmpty());
}

void TestPresentation::alertHelperShowsAnAlertView()
{
    // showAlert goes through the presenter installed here; the alert it builds carries tag 99 and
    // has the given title as its cancel button at index 0.
    AlertViewPresenter::install();
    AlertTaps delegate;
    showAlert(QStringLiteral("Brantell"), QStringLiteral("No videos to list for now."), &delegate,
              QStringLiteral("Ok"));
    QCOMPARE(AlertView::shownAlerts().size(), 1);
    AlertView *alert = AlertView::shownAlerts().first();
    QCOMPARE(alert->tag(), 99);
    QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("Ok"));
    QTest::keyClick(alert, Qt::Key_Escape); // the cancel button
    QCOMPARE(delegate.taps, (QList<QPair<int, int>>{{99, 0}}));
    // Clears the current presenter so it does not outlive this test.
    AlertPresenter::setCurrent(nullptr);
}

void TestPresentation::actionSheetReportsIndex_data()
{
    QTest::addColumn<int>("tapped"); // -2: beside the sheet
    QTest::addColumn<int>("expected");
    // Titles are added as media, destructive and cancel, so their indices are 0, 1 and 2.
    QTest::newRow("media title") << 0 << 0;
    QTest::newRow("destructive") << 1 << 1;
    QTest::newRow("cancel") << 2 << 2;
    QTest::newRow("beside the sheet counts as cancel") << -2 << 2;
}

void TestPresentation::actionSheetReportsIndex()
{
    QFETCH(int, tapped);
    QFETCH(int, expected);
    SheetTaps delegate;
    auto *sheet = new ActionSheet(QStringLiteral("Casting to Kitchen"), &delegate);
    sheet->addButtonWithTitle(QStringLiteral("Carbonara"));
    // addButtonWithTitle returns the new index, used directly to mark the destructive and cancel
    // buttons.
    sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle(QStringLiteral("Disconnect")));
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(QStringLiteral("Cancel")));
    sheet->showInView(root->view());
    QVERIFY(sheet->isShown());
    // A negative tapped value clicks at (10, 10) on the sheet widget, away from its buttons, which
    // must report the cancel index 2; either way one tap closes the sheet.
    if (tapped >= 0)
        QTest::mouseClick(sheet->buttonAtIndex(tapped), Qt::LeftButton);
    else
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(delegate.taps, QList<int>({expected}));
    QVERIFY(!sheet->isShown());
}

// Showing twice on one view returns the same overlay sized to the view's bounds; hide returns true
// only while an overlay is there.
void TestPresentation::progressOverlayIsOnePerView()
{
    View *v = root->view();
    ProgressOverlay *first = ProgressOverlay::showOverlayAddedTo(v, false);
    QCOMPARE(ProgressOverlay::showOverlayAddedTo(v, true), first);
    QCOMPARE(first->frame(), v->bounds());
    QVERIFY(ProgressOverlay::hideOverlayForView(v, false));
    QVERIFY(!ProgressOverlay::hideOverlayForView(v, false)); // one hide takes it away
    QCOMPARE(ProgressOverlay::overlayForView(v), nullptr);
}

// The screen below an overlay is usually busy loading: a fade must not repaint all of it on
// every frame.
void TestPresentation::fadingOverlayRepaintsOnlyItsBox()
{
    // Records the bounding area of each paint the view receives; returning false lets painting go
    // on.
    struct PaintCounter : QObject {
        QList<int> areas;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                const QRect r = static_cast<QPaintEvent *>(event)->region().boundingRect();
                areas << r.width() * r.height();
            }
            return false;
        }
    } counter;
    View *v = root->view();
    // Without an exposed window no paint events arrive to count.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    v->installEventFilter(&counter);
    ProgressOverlay::showOverlayAddedTo(v, true);
    // Gives the fade-in time to paint frames.
    QTest::qWait(300);
    QVERIFY(ProgressOverlay::hideOverlayForView(v, true));
    QTRY_COMPARE(ProgressOverlay::overlayForView(v), nullptr);
    // Lets trailing paints after the fade-out arrive.
    QTest::qWait(300);
    const int whole = int(v->bounds().width() * v->bounds().height());
    // A paint counts as full if it covers more than a quarter of the view; for a 1024 x 768 view
    // that is more than 196608 pixels.
    const auto fullRepaints = std::count_if(counter.areas.begin(), counter.areas.end(), [&](int a) { return a > whole / 4; });
    // More than four paints shows the fades were really drawn frame by frame.
    QVERIFY2(counter.areas.size() > 4, "the fades were not painted");
    // Once when the overlay comes and once when it goes.
    QVERIFY2(fullRepaints <= 2, qPrintable(QStringLiteral("%1 of %2 paints covered the screen").arg(fullRepaints).arg(counter.areas.size())));
}

void TestPresentation::overlayDismissWithNothingShownPostsNothing()
{
    QObject observer;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(&observer,
        QStringLiteral("OverViewDismissNotification"), [&](const Notification &) { ++posts; });
    // Neither call finds an overlay on root, so neither may post, animated or not.
    OverlayPresenter::dismissOverViewControllerAnimated(root.get(), false);
    OverlayPresenter::dismissOverViewControllerAnimated(root.get(), true);
    QCOMPARE(posts, 0);
    // With one shown, a dismissal posts once with the overlay's view.
    auto login = ViewController::create<Screen>(QStringLiteral("login"));
    OverlayPresenter::presentOverViewController(root.get(), login, false);
    QObject *sender = nullptr;
    // A second observer on the same object records the sender, while the first keeps counting
    // posts.
    NotificationCenter::defaultCenter().addObserver(&observer,
        QStringLiteral("OverViewDismissNotification"),
        [&](const Notification &n) { sender = n.object; });
    OverlayPresenter::dismissOverViewControllerAnimated(login.get(), false); // on the overlay itself
    QCOMPARE(posts, 1);
    // The notification's object is the overlay's view, not its controller.
    QCOMPARE(sender, login->view());
    QCOMPARE(login->view()->superview(), nullptr);
}

void TestPresentation::overlayIsClippedToTabletSize()
{
    // On a root larger than 1024 x 768, the overlay's frame is limited to 1024 x 768 at the
    // origin.
    root->view()->setFrame(QRectF(0, 0, 1280, 1024));
    auto login = ViewController::create<Screen>(QStringLiteral("login"));
    OverlayPresenter::presentOverViewController(root.get(), login, false);
    QCOMPARE(login->view()->frame(), QRectF(0, 0, 1024, 768));
    QCOMPARE(login->view()->tag(), 8008135); // cover vertical
    // The overlay is added to the presenting controller's view, not to the window.
    QCOMPARE(login->view()->superview(), root->view());
}

// A cross-dissolve overlay fades in from near 0 to the 0.8 alpha its view had, and after dismissal
// both alpha and presentationAlpha are back at 0.8.
void TestPresentation::crossDissolveOverlayKeepsItsAlpha()
{
    auto login = ViewController::create<Screen>(QStringLiteral("login"));
    login->setModalTransitionStyle(ViewController::TransitionStyle::CrossDissolve);
    login->view()->setAlpha(0.8);
    OverlayPresenter::presentOverViewController(root.get(), login, true);
    QCOMPARE(login->view()->tag(), 8008137);
    QVERIFY(login->view()->presentationAlpha() < 0.1); // starts faded out
    QTRY_COMPARE(login->view()->presentationAlpha(), 0.8);
    QObject observer;
    bool posted = false;
    NotificationCenter::defaultCenter().addObserver(&observer,
        QStringLiteral("OverViewDismissNotification"), [&](const Notification &) { posted = true; });
    // Dismissed through root, the presenter; the notification marks the end of the fade-out.
    OverlayPresenter::dismissOverViewControllerAnimated(root.get(), true);
    QTRY_VERIFY(posted);
    QCOMPARE(login->view()->superview(), nullptr);
    QCOMPARE(login->view()->alpha(), 0.8);
    QCOMPARE(login->view()->presentationAlpha(), 0.8); // ready for the next presentation
}

// The test's own pointer ends with the inner scope, so only the presenter keeps the controller
// alive while shown; once the slide-out ends it must be released.
void TestPresentation::slidingOverlayReleasesItsController()
{
    std::weak_ptr<Screen> watch;
    {
        auto login = ViewController::create<Screen>(QStringLiteral("login"));
        watch = login;
        OverlayPresenter::presentOverViewController(root.get(), login, true);
        QCOMPARE(login->view()->frame().y(), 0.0); // the model value is the target at once
    }
    QVERIFY(!watch.expired()); // the host holds it while shown
    // Only the presentation frame moves with the slide-in, reaching y = 0 when it ends.
    QTRY_COMPARE(watch.lock()->view()->presentationFrame().y(), 0.0);
    OverlayPresenter::dismissOverViewControllerAnimated(root.get(), true);
    // The model frame jumps at once to y = 768, the window's height, while the view is still
    // sliding out.
    QCOMPARE(watch.lock()->view()->frame().y(), 768.0); // slides down
    QTRY_VERIFY(watch.expired());
}

QTEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
