/*
 * Exercises the playback control view on its own, with a RecordingPlayer as its player. Tests
 * drive the view through its sync methods, as a player would, and through mouse and key events,
 * then compare the resulting labels, slider values, bar items and indicator with what the recorder
 * received. Before each test, init builds a fresh 1024x768 view, resets the recorder, attaches it
 * and fills the top bar without the route button. cleanup destroys the view.
 */
#include "support/TestMain.h"
#include "RecordingPlayer.h"

#include "player/SFPlaybackControlView.h"
#include "player/SFPlaytime.h"
#include "player/SFToolbar.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <QtTest>

#include <memory>

class TestPlaybackControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void playtimeText_data();
    void playtimeText();
    void durationAndPositionFillLabelsAndSlider();
    void skipsClampAtBothEnds_data();
    void skipsClampAtBothEnds();
    void scrubbingFreezesUpdatesAndSeeksOnRelease();
    void busyIndicatorFollowsLoadState_data();
    void busyIndicatorFollowsLoadState();
    void displayReadyHidesIndicator();
    void playbackStateSwapsFirstItem_data();
    void playbackStateSwapsFirstItem();
    void repeatedTopBarCallKeepsOneOfEachLabel_data();
    void repeatedTopBarCallKeepsOneOfEachLabel();
    void volumeSliderSendsAndFollowsVolume();
    void keysDriveThePlayer_data();
    void keysDriveThePlayer();
    void hidingAndShowingFadesBarsAndArrows();
    void phoneTitleLeavesRoomForTheButtons();

private:
    std::unique_ptr<SFPlaybackControlView> m_controls;
    // A value member: init reassigns it to clear recorded data, and the view is given only its
    // address.
    RecordingPlayer m_player;
};

void TestPlaybackControls::init()
{
    m_controls = std::make_unique<SFPlaybackControlView>(QRectF(0, 0, 1024, 768));
    // Assigning a fresh recorder empties commands, seeks and volumes left from the previous test.
    m_player = RecordingPlayer();
    m_controls->setPlayer(&m_player);
    // Fills the top bar without the route button, the layout most tests expect.
    m_controls->setTopBarItemsWithAirplay(false);
    m_controls->show();
}

void TestPlaybackControls::cleanup()
{
    m_controls.reset();
}

void TestPlaybackControls::playtimeText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "00:00";
    // Fractions are truncated, so 59.9 shows 00:59.
    QTest::newRow("fraction is dropped") << 59.9 << "00:59";
    QTest::newRow("last minute-pattern second") << 3599.0 << "59:59";
    // From 3600 s on, the pattern gains an hours field.
    QTest::newRow("one hour switches pattern") << 3600.0 << "01:00:00";
    // 86400 s, a full day, wraps to 00:00:00 but keeps the hours pattern.
    QTest::newRow("a whole day wraps") << 86400.0 << "00:00:00";
    // Negative values read as time before the boundary, in the minutes pattern: -5 s shows 59:55
    // and -0.5 s shows 59:59.
    QTest::newRow("negative reads before midnight") << -5.0 << "59:55";
    QTest::newRow("negative fraction") << -0.5 << "59:59";
    // NaN falls back to 00:00.
    QTest::newRow("not a number") << qQNaN() << "00:00";
}

void TestPlaybackControls::playtimeText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(SFPlaytime::stringForPlaytime(seconds), text);
}

void TestPlaybackControls::durationAndPositionFillLabelsAndSlider()
{
    // With a 125 s duration and no progress, elapsed shows 00:00, remaining shows 02:05 and the
    // slider maximum is 125.
    m_controls->syncToDuration(125);
    QCOMPARE(m_controls->currentPlayTimeLabel()->text(), QStringLiteral("00:00"));
    QCOMPARE(m_controls->currentLeftTimeLabel()->text(), QStringLiteral("02:05"));
    QCOMPARE(m_controls->progressSlider()->maximumValue(), 125.0f);

    m_controls->syncToCurrentPlaytime(65);
    QCOMPARE(m_controls->currentPlayTimeLabel()->text(), QStringLiteral("01:05"));
    // At 65 of 125 s, the remaining 60 s is shown with a leading minus.
    QCOMPARE(m_controls->currentLeftTimeLabel()->text(), QStringLiteral("-01:00"));
    QCOMPARE(m_controls->progressSlider()->value(), 65.0f);
}

void TestPlaybackControls::skipsClampAtBothEnds_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QList<double>>("seeks");
    // Backward steps 10 s and clamps at 0: 4 and 10 both give 0, and 15 gives 5. Forward steps 10
    // s and clamps at the duration: 15 gives 25, and 27 gives 30.
    QTest::newRow("back near the start") << 30.0 << 4.0 << false << QList<double>{0.0};
    QTest::newRow("back exactly ten") << 30.0 << 10.0 << false << QList<double>{0.0};
    QTest::newRow("back mid-way") << 30.0 << 15.0 << false << QList<double>{5.0};
    QTest::newRow("forward mid-way") << 30.0 << 15.0 << true << QList<double>{25.0};
    QTest::newRow("forward near the end") << 30.0 << 27.0 << true << QList<double>{30.0};
    // Not knowing the end yet, a skip forward has nowhere sure to go (it would land on 0:00).
    QTest::newRow("forward, duration unknown") << 0.0 << 15.0 << true << QList<double>{};
}

void TestPlaybackControls::skipsClampAtBothEnds()
{
    QFETCH(double, duration);
    QFETCH(double, position);
    QFETCH(bool, forward);
    QFETCH(QList<double>, seeks);
    m_controls->syncToDuration(duration);
    m_controls->syncToCurrentPlaytime(position);
    if (forward)
        m_controls->forward30Pressed(nullptr);
    else
        m_controls->backward30Pressed(nullptr);
    // Compares the whole list, so each row also proves that at most one seek was sent.
    QCOMPARE(m_player.seeks, seeks);
}

void TestPlaybackControls::scrubbingFreezesUpdatesAndSeeksOnRelease()
{
    m_controls->syncToDuration(100);
    m_controls->syncToCurrentPlaytime(10);
    Slider *slider = m_controls->progressSlider();
    const int y = int(slider->height() / 2);

    // A press at three quarters of the width starts scrubbing and moves the thumb there. With a
    // maximum of 100, the value must exceed 50.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->width() * 0.75), y));
    QVERIFY(m_controls->isScrubbing());
    const float dragged = slider->value();
    QVERIFY(dragged > 50);
    // The player's progress ticks must not move the thumb or the label under the finger.
    m_controls->syncToCurrentPlaytime(11);
    QCOMPARE(slider->value(), dragged);
    // The elapsed label shows the dragged value, not the 11 s update.
    QCOMPARE(m_controls->currentPlayTimeLabel()->text(), SFPlaytime::stringForPlaytime(dragged));
    // No seek is sent while the press lasts.
    QVERIFY(m_player.seeks.isEmpty());

    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(slider->width() * 0.75), y));
    // Release sends exactly one seek, to the dragged value.
    QCOMPARE(m_player.seeks.size(), 1);
    QCOMPARE(m_player.seeks.first(), double(dragged));
    QVERIFY(!m_controls->isScrubbing());
    // Once released, position updates move the thumb again.
    m_controls->syncToCurrentPlaytime(80);
    QCOMPARE(slider->value(), 80.0f);
}

void TestPlaybackControls::busyIndicatorFollowsLoadState_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<int>("loadState");
    QTest::addColumn<bool>("shownAfter");
    // The rows treat the load state as bits: 1 playable, 2 playthrough, 4 stalled. Stalled alone
    // shows the indicator, and playable or playthrough alone hides it. The mixtures 3 and 5, and
    // 0, leave it as it was.
    QTest::newRow("stalled shows") << false << 4 << true;
    QTest::newRow("playable hides") << true << 1 << false;
    QTest::newRow("playthrough hides") << true << 2 << false;
    QTest::newRow("both bits keep shown") << true << 3 << true;
    QTest::newRow("both bits keep hidden") << false << 3 << false;
    QTest::newRow("stalled with playable keeps hidden") << false << 5 << false;
    QTest::newRow("unknown keeps shown") << true << 0 << true;
}

void TestPlaybackControls::busyIndicatorFollowsLoadState()
{
    QFETCH(bool, shownBefore);
    QFETCH(int, loadState);
    QFETCH(bool, shownAfter);
    // Sets the starting state. Afterwards both the animation and the visibility must match the
    // expected state.
    m_controls->showIndicator(shownBefore);
    m_controls->syncToLoadState(loadState);
    QCOMPARE(m_controls->loadingIndicator()->isAnimating(), shownAfter);
    QCOMPARE(m_controls->loadingIndicator()->isHidden(), !shownAfter);
}

void TestPlaybackControls::displayReadyHidesIndicator()
{
    // Either ready value stops the animation.
    for (bool ready : {true, false}) {
        m_controls->showIndicator(true);
        m_controls->syncToDisplayReady(ready);
        QVERIFY(!m_controls->loadingIndicator()->isAnimating());
    }
}

void TestPlaybackControls::playbackStateSwapsFirstItem_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("first");
    // States 0, 2 and 3 put play first and state 1 puts pause first. States 4 and 5 keep the pause
    // item from the state-1 call that precedes them.
    QTest::newRow("stopped") << 0 << "play";
    QTest::newRow("playing") << 1 << "pause";
    QTest::newRow("paused") << 2 << "play";
    QTest::newRow("interrupted") << 3 << "play";
    QTest::newRow("seeking forward keeps") << 4 << "pause";
    QTest::newRow("seeking backward keeps") << 5 << "pause";
}

void TestPlaybackControls::playbackStateSwapsFirstItem()
{
    QFETCH(int, state);
    QFETCH(QString, first);
    // Starts from playing each time, so the seeking rows show which item they keep.
    m_controls->syncToPlaybackState(1);
    m_controls->syncToPlaybackState(state);
    const QList<View *> items = m_controls->topBar()->items();
    View *expected = first == QLatin1String("play") ? static_cast<View *>(m_controls->playBarButton())
                                                    : m_controls->pauseBarButton();
    QCOMPARE(items.first(), expected);
    // Exactly one of the two buttons is in the bar, never both.
    QCOMPARE(items.count(m_controls->playBarButton()) + items.count(m_controls->pauseBarButton()), 1);
    QVERIFY(!expected->isHidden());
}

void TestPlaybackControls::repeatedTopBarCallKeepsOneOfEachLabel_data()
{
    QTest::addColumn<bool>("airplay");
    QTest::newRow("without route button") << false;
    QTest::newRow("with route button") << true;
}

void TestPlaybackControls::repeatedTopBarCallKeepsOneOfEachLabel()
{
    QFETCH(bool, airplay);
    auto countTag = [this](int tag) {
        int n = 0;
        for (View *item : m_controls->topBar()->items())
            n += item->tag() == tag;
        return n;
    };
    // A fresh view without init's top-bar call, so base counts only the items the view starts
    // with.
    m_controls = std::make_unique<SFPlaybackControlView>(QRectF(0, 0, 1024, 768));
    m_controls->setPlayer(&m_player);
    const qsizetype base = m_controls->topBar()->items().size();
    m_controls->setTopBarItemsWithAirplay(airplay);
    const qsizetype once = m_controls->topBar()->items().size();
    // One call adds 2 items without the route button and 6 with it.
    QCOMPARE(once, base + (airplay ? 6 : 2));
    // A second call must not duplicate anything: one elapsed label, one remaining label, and the
    // route label only when airplay is on.
    m_controls->setTopBarItemsWithAirplay(airplay);
    QCOMPARE(countTag(SFPlaybackControlView::kElapsedTag), 1);
    QCOMPARE(countTag(SFPlaybackControlView::kRemainingTag), 1);
    QCOMPARE(countTag(SFPlaybackControlView::kRouteTag), airplay ? 1 : 0);
    if (!airplay) {
        QCOMPARE(m_controls->topBar()->items().size(), once);
        // Without the route button, the elapsed label sits at index 1 and the remaining label at
        // index 5.
        QCOMPARE(m_controls->topBar()->items().at(1)->tag(), SFPlaybackControlView::kElapsedTag);
        QCOMPARE(m_controls->topBar()->items().at(5)->tag(), SFPlaybackControlView::kRemainingTag);
    }
    // The labels in the bar are the ones the position updates write to.
    m_controls->syncToDuration(10);
    m_controls->syncToCurrentPlaytime(3);
    for (View *item : m_controls->topBar()->items())
        if (item->tag() == SFPlaybackControlView::kElapsedTag)
            QCOMPARE(static_cast<Label *>(item)->text(), QStringLiteral("00:03"));
}

void TestPlaybackControls::volumeSliderSendsAndFollowsVolume()
{
    Slider *volume = m_controls->volumeSlider();
    const int y = int(volume->height() / 2);
    // A press at a quarter of the width sends a volume to the player at once.
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(int(volume->width() / 4), y));
    QVERIFY(!m_player.volumes.isEmpty());
    const float chosen = m_player.volumes.last();
    // While the finger is on the slider the system volume does not move it.
    m_controls->syncToVolume(0.9f);
    QCOMPARE(volume->value(), chosen);
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(int(volume->width() / 4), y));
    // After release, the same 0.9 update moves the thumb.
    m_controls->syncToVolume(0.9f);
    QCOMPARE(volume->value(), 0.9f);
}

void TestPlaybackControls::keysDriveThePlayer_data()
{
    QTest::addColumn<int>("playbackState");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("seek");
    // Space plays in state 2 and pauses in state 1. At 20 of 60 s, Left seeks to 10 and Right to
    // 30. Escape sends stop. A seek of -1 means no seek is checked.
    QTest::newRow("space while paused plays") << 2 << int(Qt::Key_Space) << "play" << -1.0;
    QTest::newRow("space while playing pauses") << 1 << int(Qt::Key_Space) << "pause" << -1.0;
    QTest::newRow("left skips back") << 1 << int(Qt::Key_Left) << "seek" << 10.0;
    QTest::newRow("right skips forward") << 1 << int(Qt::Key_Right) << "seek" << 30.0;
    QTest::newRow("escape is done") << 1 << int(Qt::Key_Escape) << "stop" << -1.0;
}

void TestPlaybackControls::keysDriveThePlayer()
{
    QFETCH(int, playbackState);
    QFETCH(int, key);
    QFETCH(QString, command);
    QFETCH(double, seek);
    m_controls->syncToDuration(60);
    m_controls->syncToCurrentPlaytime(20);
    m_controls->syncToPlaybackState(playbackState);
    QTest::keyClick(m_controls.get(), Qt::Key(key));
    // Each key must send exactly one command.
    QCOMPARE(m_player.commands, QStringList{command});
    if (seek >= 0)
        QCOMPARE(m_player.seeks, QList<double>{seek});
}

void TestPlaybackControls::hidingAndShowingFadesBarsAndArrows()
{
    m_controls->showControls(false, true);
    // Hiding is animated, so the check polls for up to 3 s before looking at the bars and arrows.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controls->isShowControls(), 3000);
    QVERIFY(m_controls->topBar()->isHidden());
    QVERIFY(m_controls->titleBar()->isHidden());
    QVERIFY(m_controls->leftArrowButton()->isHidden());

    m_controls->showControls(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_controls->isShowControls(), 3000);
    QVERIFY(!m_controls->topBar()->isHidden());
    // When shown, the top bar comes back at alpha 0.7 and the arrows at full opacity.
    QCOMPARE(m_controls->topBar()->alpha(), 0.7);
    QCOMPARE(m_controls->rightArrowButton()->alpha(), 1.0);
}

// A long title on the narrow phone bar once pushed the subtitle and Done buttons out of sight,
// also when the controls were laid out wide first and the surface turned afterwards.
void TestPlaybackControls::phoneTitleLeavesRoomForTheButtons()
{
    Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Phone);
    // The scope guard puts the shared device back to tablet on every exit, including a failed
    // check.
    const auto restore = qScopeGuard([] { Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Tablet); });
    SFPlaybackControlView controls;
    controls.setVideoTitleName(QStringLiteral("One-pan Lemon Chicken with Rosemary Potatoes"));
    controls.setTitleBarItems();
    controls.show();
    SFToolbar *bar = controls.titleBar();
    // Goes from landscape phone to portrait, then to a wide size and back to landscape, so a wide
    // layout before the turn is covered.
    for (const QSizeF size : {QSizeF(568, 320), QSizeF(320, 568), QSizeF(1024, 768), QSizeF(568, 320)}) {
        controls.setFrame(QRectF(QPointF(0, 0), size));
        bar->layoutIfNeeded();
        for (View *button : {static_cast<View *>(controls.subtitleBarButton()), static_cast<View *>(controls.doneButton())}) {
            QVERIFY(bar->items().contains(button));
            // Each button's frame must lie inside the bar's bounds. The failure message gives the
            // width and the button's right edge.
            QVERIFY2(bar->bounds().contains(button->frame()),
                     qPrintable(QString("%1 wide: right edge at %2").arg(size.width()).arg(button->frame().right())));
        }
        // The title must end before the subtitle button starts.
        QVERIFY(controls.titleLabel()->frame().right() < controls.subtitleBarButton()->frame().left());
        if (size.width() == 1024)
            QCOMPARE(controls.titleLabel()->frame().width(), 600.0); // room again: the whole title
    }
}

BRANTELL_TEST_MAIN(TestPlaybackControls)
#include "tst_playbackcontrols.moc"
