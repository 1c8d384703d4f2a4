#include "BrowseFixture.h"
#include "KeyboardWalk.h"
#include "VideoKeys.h"

#include "account/VeliPhoneLoginViewController.h"
#include "model/RecipeTeaser.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Device.h"
#include "player/SFToolbar.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/ProgressOverlay.h"
#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlayerViewController.h"
#include "player/VeliPhoneVideoViewController.h"
#include "search/VelCategorySearchViewController.h"

#include <QLineEdit>

// The phone category screen and the screens it opens, used with the keyboard alone: the login
// offered at start, the bar, the page strip and the rows, the search screen, and a row's video:
// every control reached with Tab, brought back with a key once hidden, and the player's keys.
// The slots run in order on one screen.
class TstPhoneKeyboardWalk : public QObject {
    Q_OBJECT

    BrowseFixture f;
    KeyboardWalk walk;
    QTemporaryDir adCache;
    std::unique_ptr<VastAdSdk> adSdk;

    VelCategoryViewController *screen() const { return f.phone.get(); }
    ViewController *presented() const { return screen()->presentedViewController().get(); }
    MPSubMoviePlayerController *movie() const { return player() ? player()->player() : nullptr; }
    int rows() const { return screen()->numberOfRowsInSection(screen()->thumbnailsTableView(), 0); }
    SFPlayerViewController *player() const
    {
        auto *video = dynamic_cast<VeliPhoneVideoViewController *>(presented());
        return video ? video->moviePlayerController().get() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.service.errorString()));
        adSdk = std::make_unique<VastAdSdk>(adCache.path());
        VideoAdSdk::setSharedInstance(adSdk.get());
        Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Phone);
        f.showPhoneScreen();
        walk.setWindow(f.window.get());
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 20000);
    }

    void cleanupTestCase()
    {
        if (f.phone && presented())
            f.phone->dismissViewControllerAnimated(false);
        f.container.reset();
        f.phone.reset();
        f.menu.reset();
        f.window.reset();
    }

    // A guest is offered the login at start: its form is walked, filled and left with keys.
    void theLoginOfferedAtStartIsFilledAndLeftWithKeys()
    {
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<VeliPhoneLoginViewController *>(presented()), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(walk.chain(), (QStringList{"Back", "Username", "Password", "Login", "Login with Facebook"}), 5000);
        f.window->setFocus();
        QCOMPARE(walk.tabs(6), (QStringList{"Back", "Username", "Password", "Login", "Login with Facebook", "Back"}));
        QVERIFY(walk.tabTo("Username"));
        QTest::keyClicks(walk.focus(), "cook");
        walk.key(Qt::Key_Tab);
        QCOMPARE(walk.focused(), QStringLiteral("Password"));
        QTest::keyClicks(walk.focus(), "secret");
        QCOMPARE(qobject_cast<QLineEdit *>(walk.focus())->text(), QStringLiteral("secret"));
        walk.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!presented(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, 10000);
    }

    void tabGoesThroughTheBarThePagesAndTheRows()
    {
        const QStringList order = walk.chain();
        QVERIFY2(order.size() >= 4 && order.startsWith("Menu") && order.contains("Search"), qPrintable(order.join('|')));
        const QList<QWidget *> stops = KeyboardNavigator::tabChain(f.window.get());
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(stops.at(order.size() - 2));
        QCOMPARE(int(page->role()), int(QAccessible::PageTab));
        QVERIFY(page->state().selected);
        QVERIFY2(order.last().contains(", by "), qPrintable(order.last()));
        QVERIFY2(!order.contains(QString()), qPrintable(order.join('|')));
        f.window->setFocus();
        QCOMPARE(walk.tabs(int(order.size()) + 1), order + QStringList{order.first()});
        QCOMPARE(walk.tabs(1, Qt::ShiftModifier), QStringList{order.last()});
    }

    // Right on the page strip shows the next channel's rows.
    void arrowsOnThePageStripChangeTheChannel()
    {
        QVERIFY(walk.tabTo(walk.chain().at(walk.chain().size() - 2)));
        const QString first = walk.focused();
        walk.key(Qt::Key_Right);
        QVERIFY(walk.focused() != first);
        walk.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screen()->circularScrollView()->currentIndex(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(rows() > 0, 10000);
    }

    void theSearchScreenOpensAndClosesWithKeys()
    {
        f.window->setFocus();
        QVERIFY(walk.tabTo("Search"));
        walk.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<VelCategorySearchViewController *>(presented()), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressOverlay::overlayForView(presented()->view()), 10000);
        // Once in place, nothing of the category screen is reachable.
        QTRY_VERIFY_WITH_TIMEOUT(walk.chain().value(0) == "Back" && !walk.chain().contains("Menu"), 5000);
        const QStringList order = walk.chain();
        QVERIFY2(order.contains("Search recipes") && !order.contains(QString()), qPrintable(order.join('|')));
        QVERIFY(walk.tabTo("Search recipes"));
        QTest::keyClicks(walk.focus(), "pasta");
        walk.key(Qt::Key_Escape);
        walk.key(Qt::Key_Escape); // the first leaves the field's editing, as a tap beside it would
        QTRY_VERIFY_WITH_TIMEOUT(!presented(), 5000);
    }

    void aRowOpensItsVideoWhereTabReachesEveryControl()
    {
        f.window->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(walk.chain().value(0) == "Menu", 5000);
        const QString row = walk.chain().last();
        QVERIFY(walk.tabTo(row));
        walk.key(Qt::Key_Down);
        for (int i = 0; i < 3 && !walk.focused().contains(", by "); ++i)
            walk.key(Qt::Key_Down); // past the row's Information button
        const QString second = walk.focused();
        QVERIFY2(second != row && second.contains(", by "), qPrintable(second));
        walk.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(movie(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(movie()->playbackState(), MoviePlayer::PlaybackState::Playing, 20000);
        // Space toggles what the bar offers: once playing shows, it pauses.
        QTRY_VERIFY_WITH_TIMEOUT(walk.chain().contains("Pause"), 10000);
        walk.key(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(movie()->playbackState(), MoviePlayer::PlaybackState::Paused, 5000);
        DelayedCall::cancelPreviousPerformRequests(player()); // the chain is read before the bars hide

        // Every control, in reading order: the title bar, then the bar at the bottom.
        const QStringList controls{"Subtitles", "Done", "Play", "Back 10 seconds", "Position",
                                   "Forward 10 seconds", "Fill the screen", "Volume"};
        QTRY_COMPARE_WITH_TIMEOUT(walk.chain(), controls, 5000);
        f.window->setFocus();
        QCOMPARE(walk.tabs(int(controls.size()) + 1), controls + QStringList{controls.first()});
        QCOMPARE(walk.tabs(1, Qt::ShiftModifier), QStringList{controls.last()});
    }

    // Once the controls hide by themselves, a key brings them back, and Tab reaches them again.
    void hiddenControlsComeBackWithAKey()
    {
        QVERIFY(walk.tabTo("Done"));
        player()->turnOffOverlayView();
        QTRY_VERIFY(player()->playControls()->titleBar()->isHidden());
        QCOMPARE(walk.chain(), QStringList());
        QVERIFY2(walk.focus() == player()->playControls(), qPrintable(walk.focused())); // not under the video
        walk.key(Qt::Key_Tab);
        QCOMPARE(walk.focused(), QStringLiteral("Subtitles"));
        QVERIFY(!player()->playControls()->topBar()->isHidden());
    }

    // No playlist arrows or information panel on the phone: the keys for those have nothing to do.
    void theVideoKeysDoWhatTheySay()
    {
        QVERIFY(walk.tabTo("Done"));
        const QString failed = VideoKeys::check(walk, f.window.get(), player()->playControls(), VideoKeys::rows(false));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void escapeClosesTheVideo()
    {
        walk.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!presented(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(walk.chain().value(0) == "Menu", 5000);
    }
};

QTEST_MAIN(TstPhoneKeyboardWalk)
#include "tst_phonekeyboardwalk.moc"
