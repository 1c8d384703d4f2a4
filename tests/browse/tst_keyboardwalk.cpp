/*
 * Drives the tablet browse screen through a KeyboardWalk bound to the fixture's window, checking
 * which stops Tab visits and that keys open, operate and close the login offer, the search screen,
 * a tile's video and its subtitle menu. initTestCase prepares the fixture, installs a VastAdSdk
 * over a temporary cache as the shared video ad SDK, shows the screen and waits until a tile shows
 * its picture and no downloads or delayed calls are pending, so the focus chain holds still. The
 * slots share that one screen in declared order: the video opened by
 * aTileOpensItsVideoWhichKeysPauseAndClose is used by theVideoKeysDoWhatTheySay and closed by
 * escapeClosesTheSubtitleMenuThenTheVideo.
 */
#include "BrowseFixture.h"
#include "KeyboardWalk.h"
#include "VideoKeys.h"

#include "account/VelViewController.h"
#include "browse/VelBrowseView.h"
#include "model/RecipeTeaser.h"
#include "model/VelQueueOperations.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Popover.h"
#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFPlayerViewController.h"
#include "player/VelVideoViewController.h"
#include "recipe/VelRecipeThumbnail.h"
#include "search/VelSearchViewController.h"

#include <QLineEdit>

// The tablet browse screen and the screens it opens, used with the keyboard alone: what Tab
// visits in order on each, and that the login offer, the search screen, a tile's video and its
// subtitle menu open, work and close with keys. The slots run in order on one screen.
class TstKeyboardWalk : public QObject {
    Q_OBJECT

    BrowseFixture f;
    KeyboardWalk walk;
    // Lives as long as the test object, so the ad SDK's cache directory stays for every slot and
    // is removed when the object goes.
    QTemporaryDir adCache;
    // Owned here while VideoAdSdk's shared instance points at it; it is destroyed only with the
    // test object, after cleanupTestCase has released the screen and window.
    std::unique_ptr<VastAdSdk> adSdk;

    // True once any visible tile has a visible ImageView child and a teaser; initTestCase waits on
    // it before reading any chain.
    bool visibleTileLoaded() const
    {
        for (VelRecipeThumbnail *tile : f.screen->view()->findChildren<VelRecipeThumbnail *>()) {
            const ImageView *picture = tile->findChild<ImageView *>();
            if (tile->isVisible() && picture && picture->isVisible() && tile->aReciepeTeaser())
                return true;
        }
        return false;
    }
    // Null while nothing, or something other than a video screen, is presented over the browse
    // screen.
    VelVideoViewController *video() const
    {
        return dynamic_cast<VelVideoViewController *>(f.screen->presentedViewController().get());
    }
    // Null unless a video screen is up and already holds a movie player controller, so QTRY loops
    // can poll it before playback starts.
    MPSubMoviePlayerController *movie() const
    {
        VelVideoViewController *screen = video();
        return screen && screen->moviePlayerController() ? screen->moviePlayerController()->player() : nullptr;
    }
    // On the browse screen the first four chain names are the top bar; slots compare them to
    // confirm they are back on it.
    QStringList topBar() const { return walk.chain().mid(0, 4); }

private slots:
    void initTestCase()
    {
        // A failed prepare reports the demo service's error string.
        QVERIFY2(f.prepare(), qPrintable(f.service.errorString()));
        adSdk = std::make_unique<VastAdSdk>(adCache.path());
        VideoAdSdk::setSharedInstance(adSdk.get());
        f.showScreen();
        walk.setWindow(f.window.get());
        f.window->activateWindow();
        // Key events go to the focused widget, so the window must be active before any slot sends
        // keys.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTileLoaded(), 20000);
        // Pending downloads or delayed calls on the browse view could still add or move stops,
        // which would change the chain the slots compare.
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0
                                     && DelayedCall::pendingCount(f.screen->browseView()) == 0, 20000);
    }

    void cleanupTestCase()
    {
        // Dismissed without animation so the presented screen is gone before the screen and window
        // are released, screen first.
        if (f.screen && f.screen->presentedViewController())
            f.screen->dismissViewControllerAnimated(false);
        f.screen.reset();
        f.window.reset();
    }

    void tabGoesThroughTheTopBarTheChannelsAndTheRows()
    {
        // The names of the stops Tab visits, in order, as KeyboardWalk reads them.
        const QStringList order = walk.chain();
        QCOMPARE(order.mid(0, 4), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}));
        // The channel strip and the rows are one stop each: the selected channel, then a tile.
        QVERIFY2(order.size() == 6, qPrintable(order.join('|')));
        // The fifth widget in the window's tab chain is the channel strip's stop, which must be
        // the selected page tab.
        QWidget *channel = KeyboardNavigator::tabChain(f.window.get()).at(4);
        QCOMPARE(int(QAccessible::queryAccessibleInterface(channel)->role()), int(QAccessible::PageTab));
        QVERIFY(QAccessible::queryAccessibleInterface(channel)->state().selected);
        // A tile's name holds ", by " after its title; later slots find tiles by this and take the
        // title from the part before it.
        QVERIFY2(order.at(5).contains(", by "), qPrintable(order.at(5)));
        // From nothing focused, Tab walks that order round, Shift+Tab back.
        f.window->setFocus();
        // Seven Tabs over six stops visit each once and wrap to the first; e.g. HOME, SEARCH,
        // FAVORITES, LOGIN, channel, tile, HOME.
        QCOMPARE(walk.tabs(7), order + QStringList{order.first()});
        // Focus is then on the first stop, so Shift+Tab goes to the last (the tile) and then to
        // the one before it (the channel).
        QCOMPARE(walk.tabs(2, Qt::ShiftModifier), (QStringList{order.last(), order.at(4)}));
    }

    void theLoginOfferIsFilledAndLeftWithKeys()
    {
        f.window->setFocus();
        QVERIFY(walk.tabTo("LOGIN"));
        // Return on LOGIN opens the offer; it appears asynchronously, hence the QTRY on the chain.
        walk.key(Qt::Key_Return);
        // Nothing of the screen under the offer is reachable, once it is in place.
        QTRY_COMPARE_WITH_TIMEOUT(walk.chain(), (QStringList{"Skip", "Username", "Password", "Login", "Login with Facebook"}), 5000);
        f.window->setFocus();
        // Six Tabs wrap from "Login with Facebook" back to "Skip": focus stays inside the offer.
        QCOMPARE(walk.tabs(6), (QStringList{"Skip", "Username", "Password", "Login", "Login with Facebook", "Skip"}));
        QVERIFY(walk.tabTo("Username"));
        // keyClicks types into whatever widget KeyboardWalk reports as focused.
        QTest::keyClicks(walk.focus(), "cook");
        walk.key(Qt::Key_Tab);
        QCOMPARE(walk.focused(), QStringLiteral("Password"));
        QTest::keyClicks(walk.focus(), "secret");
        QCOMPARE(qobject_cast<QLineEdit *>(walk.focus())->text(), QStringLiteral("secret"));
        // Escape closes the offer even with text in its fields; the top bar becomes reachable
        // again once it has gone.
        walk.key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(topBar(), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}), 5000);
    }

    // As at start: the offer is up and nothing has the focus yet.
    void escapeLeavesTheOfferWithNothingFocused()
    {
        // Right after the last offer was left, while it still slides away.
        f.window->setFocus();
        QVERIFY(walk.tabTo("LOGIN"));
        walk.key(Qt::Key_Return);
        // Only the first stop is awaited here; it being "Skip" means the offer is in front.
        QTRY_COMPARE_WITH_TIMEOUT(walk.chain().value(0), QStringLiteral("Skip"), 5000);
        // Focus is cleared before Escape, so this checks that Escape still closes the offer when
        // no field holds the focus.
        f.window->setFocus();
        walk.key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(topBar(), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}), 5000);
    }

    void theSearchScreenOpensAndClosesWithKeys()
    {
        f.window->setFocus();
        QVERIFY(walk.tabTo("SEARCH"));
        // Space, not Return, activates the SEARCH button.
        walk.key(Qt::Key_Space);
        // A chain starting with "Close" and without LOGIN means the search screen covers the
        // browse screen.
        QTRY_VERIFY_WITH_TIMEOUT(walk.chain().value(0) == "Close" && !walk.chain().contains("LOGIN"), 5000);
        const QStringList order = walk.chain();
        // The text field comes before the Search button, neither is first, and no stop lacks a
        // name.
        QVERIFY2(order.indexOf("Search recipes") > 0 && order.indexOf("Search recipes") < order.indexOf("Search")
                     && !order.contains("LOGIN") && !order.contains(QString()),
                 qPrintable(order.join('|')));
        QVERIFY(walk.tabTo("Search recipes"));
        QTest::keyClicks(walk.focus(), "pasta");
        // Escape closes the search screen with typed text still in its field.
        walk.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->presentedViewController(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(topBar(), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}), 5000);
    }

    void aTileOpensItsVideoWhichKeysPauseAndClose()
    {
        f.window->setFocus();
        // The sixth stop is a tile; Tab puts the focus there first.
        QVERIFY(walk.tabTo(walk.chain().at(5)));
        const QString first = walk.focused();
        // At most three Right presses, stopping once the focus is on another stop whose name is a
        // tile's.
        for (int i = 0; i < 3 && (walk.focused() == first || !walk.focused().contains(", by ")); ++i)
            walk.key(Qt::Key_Right); // past a tile's heart, if the focus is on a tile
        const QString second = walk.focused();
        QVERIFY2(second != first && second.contains(", by "), qPrintable(second));
        // Return on a tile opens its video over the browse screen.
        walk.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(movie(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(movie()->playbackState(), MoviePlayer::PlaybackState::Playing, 20000);
        // Case-insensitive, because the tile's name may differ in case from the teaser title.
        QCOMPARE(video()->aReciepeTeaser()->mTitle.toLower(), second.section(", by ", 0, 0).toLower());

        const QStringList order = walk.chain();
        // The player's bar leads the chain with "Subtitles" then "Done".
        QVERIFY2(order.mid(0, 2) == QStringList({"Subtitles", "Done"}), qPrintable(order.join('|')));
        QVERIFY2(!order.contains(QString()), qPrintable(order.join('|')));
        QVERIFY2(!order.contains(first) && !order.contains("LOGIN"), qPrintable(order.join('|'))); // nothing underneath

        // Space toggles what the bar offers: once playing shows, it pauses.
        QTRY_VERIFY_WITH_TIMEOUT(walk.chain().contains("Pause"), 10000);
        // Space goes to the bar, so while "Pause" is offered it pauses playback.
        walk.key(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(movie()->playbackState(), MoviePlayer::PlaybackState::Paused, 5000);
    }

    void theVideoKeysDoWhatTheySay()
    {
        QVERIFY(walk.tabTo("Done"));
        // VideoKeys::check returns an empty string when every key row behaves, otherwise a
        // description of what did not.
        const QString failed = VideoKeys::check(walk, f.window.get(), video()->playerControlView(), VideoKeys::rows(true));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QTRY_VERIFY_WITH_TIMEOUT(movie(), 20000); // the teaser stepped back to plays again
    }

    void escapeClosesTheSubtitleMenuThenTheVideo()
    {
        QVERIFY(video());
        // Held across the slot so the popover can be checked after each Escape.
        SFPlaybackControlView *controls = video()->playerControlView();
        // S opens the subtitle popover.
        walk.key(Qt::Key_S);
        QTRY_VERIFY(controls->subtitlePopover() && controls->subtitlePopover()->isPopoverVisible());
        // While the popover is up, the chain starts with its "Close".
        QVERIFY2(walk.chain().first() == "Close", qPrintable(walk.chain().join('|')));
        walk.key(Qt::Key_Escape);
        // Accepts the popover being either gone or hidden.
        QTRY_VERIFY(!controls->subtitlePopover() || !controls->subtitlePopover()->isPopoverVisible());
        // The video is still presented: that Escape closed only the menu.
        QVERIFY(video());
        // From inside the menu too.
        walk.key(Qt::Key_S);
        QTRY_VERIFY(controls->subtitlePopover() && controls->subtitlePopover()->isPopoverVisible());
        // Tab first moves the focus inside the menu, so this Escape is sent from within it.
        walk.key(Qt::Key_Tab);
        walk.key(Qt::Key_Escape);
        QTRY_VERIFY(!controls->subtitlePopover() || !controls->subtitlePopover()->isPopoverVisible());
        QVERIFY(video());

        // With no menu up, Escape closes the video itself.
        walk.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->presentedViewController(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(topBar(), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}), 5000);
    }

    // The strip repeats channels at both ends so that it scrolls round; a screen reader and the
    // arrow keys meet each channel once.
    void theChannelStripHasEachChannelOnce()
    {
        // Read through the accessibility tree, as a screen reader would.
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(f.screen->browseView()->categoryListView());
        QStringList read;
        // Breadth-first walk from the strip, collecting the name of each page tab met at any
        // depth.
        QList<QAccessibleInterface *> pending{strip};
        while (!pending.isEmpty()) {
            QAccessibleInterface *a = pending.takeFirst();
            if (a->role() == QAccessible::PageTab)
                read << a->text(QAccessible::Name);
            for (int i = 0; i < a->childCount(); ++i)
                pending << a->child(i);
        }
        // removeDuplicates returns how many it removed, so zero means no channel was read twice;
        // at least four names must be read.
        QVERIFY2(read.size() >= 4 && read.removeDuplicates() == 0, qPrintable(read.join('|')));
        // The strip's read order ends with FAVORITES then SEARCH.
        QCOMPARE(read.mid(read.size() - 2), (QStringList{"FAVORITES", "SEARCH"}));
        // The keyboard stop for the strip starts on the first channel read, and Right moves to the
        // second.
        QVERIFY(walk.tabTo(walk.chain().at(4)));
        QCOMPARE(walk.focused(), read.first());
        walk.key(Qt::Key_Right);
        QCOMPARE(walk.focused(), read.at(1));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TstKeyboardWalk)
#include "tst_keyboardwalk.moc"
