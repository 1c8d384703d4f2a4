/*
 * Drives the player view controller against the demo HTTP service, with real clips and an HLS
 * stream. It covers durations and positions reaching the controls, play, pause and done, a video
 * ending, failing or being stopped, stream seeks, stalls, scaling, volume, taps and subtitles.
 * makePlayer builds a controller for a service path with fresh controls, shown at 1024x768, and
 * StepCounter as its video delegate, so tests count automatic steps to the next video. cleanup
 * drops the player, zeroes the count and clears any faults set on the service.
 */
#include "support/TestMain.h"
#include "support/DemoService.h"
#include "support/RecordingAlertPresenter.h"

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFPlayerViewController.h"
#include "player/SFToolbar.h"
#include "app/VelNotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SystemVolume.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"
#include "subtitle/SFSubtitleController.h"
#include "subtitle/SFSubtitleMenuViewController.h"

#include <QtTest>

#include <memory>

namespace {
// The video screen's side: counts the automatic steps it is asked for.
class StepCounter : public QObject, public SFPlayerVideoDelegate {
public:
    int steps = 0;
    // Counts each request for the next video. cleanup sets the count back to 0.
    void nextVideoStream() override { ++steps; }
};
} // namespace

class TestPlayerController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void durationAndPositionReachControls();
    void playPauseAndStop();
    void videoThatEndsStepsOnceUnlessSwitching_data();
    void videoThatEndsStepsOnceUnlessSwitching();
    void errorOrStopDoesNotStep_data();
    void errorOrStopDoesNotStep();
    void streamSeekResumesAtSegmentStart();
    void delayedSegmentShowsBusyIndicatorUntilPlayResumes();
    void scalingCycles();
    void volumeIsClampedAndReachesSlider();
    void withoutAddressNothingActs();
    void tapOnTheMovieTogglesControlsButNotOnAControl();
    void controlsHideFiveSecondsAfterPlayStarts();
    void loadedSubtitleDrivesMenuAndClock();

private:
    std::shared_ptr<SFPlayerViewController> makePlayer(const QString &path, int targetDuration = 10);

    std::unique_ptr<DemoService> m_service;
    std::shared_ptr<SFPlayerViewController> m_player;
    StepCounter m_steps;
};

void TestPlayerController::initTestCase()
{
    m_service = std::make_unique<DemoService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
}

void TestPlayerController::cleanup()
{
    // Releases the last test's player. Clearing faults afterwards lets each test start with a
    // service that answers normally.
    m_player.reset();
    m_steps.steps = 0;
    m_service->clearFaults();
}

std::shared_ptr<SFPlayerViewController> TestPlayerController::makePlayer(const QString &path, int targetDuration)
{
    // targetDuration defaults to 10. The HLS tests pass 2, and their expected offsets are
    // multiples of it.
    auto player = ViewController::create<SFPlayerViewController>(m_service->url(path), targetDuration);
    player->setPlayControls(new SFPlaybackControlView(QRectF(0, 0, 1024, 768)));
    player->setVideoDelegate(&m_steps);
    View *view = player->view();
    view->setFrame(QRectF(0, 0, 1024, 768));
    view->show();
    // Stored in m_player, so the controller lives until cleanup even when the test drops its copy.
    m_player = player;
    return player;
}

void TestPlayerController::durationAndPositionReachControls()
{
    auto player = makePlayer(QStringLiteral("/media/clip1.mp4"));
    SFPlaybackControlView *controls = player->playControls();
    player->player()->play();
    // clip1 is about 3 s long, so remaining shows 00:03 before any progress.
    QTRY_VERIFY_WITH_TIMEOUT(controls->presentDuration() > 2.5, 10000);
    QVERIFY(controls->presentDuration() < 3.5);
    QCOMPARE(controls->currentLeftTimeLabel()->text(), QStringLiteral("00:03"));
    // The one-second progress timer moves the slider and the elapsed label.
    QTRY_VERIFY_WITH_TIMEOUT(controls->progressSlider()->value() > 0.5, 5000);
    // Once the slider has moved, the remaining label carries a minus.
    QVERIFY(controls->currentLeftTimeLabel()->text().startsWith(QLatin1Char('-')));
    QVERIFY(player->isProgressTimerRunning());
}

void TestPlayerController::playPauseAndStop()
{
    auto player = makePlayer(QStringLiteral("/media/clip1.mp4"));
    SFPlaybackControlView *controls = player->playControls();
    MoviePlayer *movie = player->player();
    controls->playPressed(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 10000);
    // The first top-bar item swaps to pause once playing, and back to play once paused.
    QTRY_COMPARE(controls->topBar()->items().first(), static_cast<View *>(controls->pauseBarButton()));

    controls->pausePressed(nullptr);
    QTRY_COMPARE(movie->playbackState(), MoviePlayer::PlaybackState::Paused);
    QTRY_COMPARE(controls->topBar()->items().first(), static_cast<View *>(controls->playBarButton()));

    int closes = 0;
    QObject observer;
    // The local observer scopes the subscription. done must post UserExplicitlyClosedMovie once
    // and stop the movie without stepping.
    NotificationCenter::defaultCenter().addObserver(&observer, VelNotification::UserExplicitlyClosedMovie,
                                                    [&closes](const Notification &) { ++closes; });
    controls->donePressed(nullptr);
    QTRY_COMPARE(closes, 1);
    QTRY_COMPARE(movie->playbackState(), MoviePlayer::PlaybackState::Stopped);
    QCOMPARE(m_steps.steps, 0);
}

void TestPlayerController::videoThatEndsStepsOnceUnlessSwitching_data()
{
    QTest::addColumn<bool>("switching");
    QTest::addColumn<int>("steps");
    QTest::newRow("ends by itself") << false << 1;
    QTest::newRow("ends while switching") << true << 0;
}

void TestPlayerController::videoThatEndsStepsOnceUnlessSwitching()
{
    QFETCH(bool, switching);
    QFETCH(int, steps);
    auto player = makePlayer(QStringLiteral("/media/clip2.mp4"));
    QSignalSpy finished(player->player(), &MoviePlayer::playbackFinished);
    // With the switching flag set, the end does not step. Either way, the flag is cleared
    // afterwards and the progress timer has stopped.
    player->setIsNextVideoPlaying(switching);
    player->player()->play();
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(), MoviePlayer::FinishReason::PlaybackEnded);
    QCOMPARE(m_steps.steps, steps);
    QVERIFY(!player->isNextVideoPlaying());
    QVERIFY(!player->isProgressTimerRunning());
}

void TestPlayerController::errorOrStopDoesNotStep_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<MoviePlayer::FinishReason>("reason");
    QTest::newRow("error") << true << MoviePlayer::FinishReason::PlaybackError;
    QTest::newRow("stop") << false << MoviePlayer::FinishReason::UserExited;
}

void TestPlayerController::errorOrStopDoesNotStep()
{
    QFETCH(bool, fail);
    QFETCH(MoviePlayer::FinishReason, reason);
    // The error row makes the service answer clip3 with status 500.
    if (fail) {
        DemoService::Fault fault;
        fault.path = QStringLiteral("/media/clip3.mp4");
        fault.status = 500;
        QVERIFY(m_service->setFault(fault));
    }
    RecordingAlertPresenter alerts;
    auto player = makePlayer(QStringLiteral("/media/clip3.mp4"));
    QSignalSpy finished(player->player(), &MoviePlayer::playbackFinished);
    player->player()->play();
    if (!fail) {
        // Stops only after the duration has arrived, so the stop ends a loaded video.
        QTRY_VERIFY_WITH_TIMEOUT(player->playControls()->presentDuration() > 0, 10000);
        player->player()->stop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
    QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(), reason);
    QCOMPARE(m_steps.steps, 0);
    // A failed video says so; a stopped one does not.
    QTRY_COMPARE(alerts.shown.size(), fail ? 1 : 0);
    if (fail)
        QCOMPARE(alerts.shown[0].spec.message, QStringLiteral("This video cannot be played."));
}

void TestPlayerController::streamSeekResumesAtSegmentStart()
{
    auto player = makePlayer(QStringLiteral("/media/hls/index.m3u8"), 2);
    SFPlaybackControlView *controls = player->playControls();
    player->player()->play();
    QTRY_VERIFY_WITH_TIMEOUT(controls->presentDuration() > 5, 10000);
    // Waits until the source reports streaming before the seek is made.
    QTRY_COMPARE_WITH_TIMEOUT(player->player()->movieSourceType(), MoviePlayer::SourceType::Streaming, 5000);

    controls->syncToCurrentPlaytime(3.9);
    // With 2 s segments, a release at 3.9 s falls in the segment that starts at 2, and that start
    // is recorded as the offset.
    controls->finishScrubing(nullptr); // the slider released at 3.9 s
    QCOMPARE(player->offsetBySeek(), 2.0);
    // Waits until neither a seek nor a fresh start is still pending.
    QTRY_VERIFY_WITH_TIMEOUT(!player->needSeek() && !player->needNewStart(), 10000);
    // The movie player's clock resumed just after the segment start ...
    QVERIFY2(qAbs(player->lastStart() - 2.1) < 0.3, qPrintable(QString::number(player->lastStart())));
    const double position = player->currentStreamPlaybackTime();
    // Accepts 1.9 to 3.5 s, leaving room for start-up time.
    QVERIFY2(position >= 1.9 && position < 3.5, qPrintable(QString::number(position)));
    // ... and the stream position counts on from the offset as it plays.
    QTRY_VERIFY_WITH_TIMEOUT(player->currentStreamPlaybackTime() > position + 0.5, 5000);
    QCOMPARE(player->currentPlayTime(), player->currentStreamPlaybackTime());

    // The video screen switches the player to another stream: it counts from its own start.
    QSignalSpy durations(player->player(), &MoviePlayer::durationAvailable);
    // The query makes it a new address. On the next durationAvailable, the offset goes back to 0
    // and no seek is pending.
    player->player()->setContentURL(m_service->url(QStringLiteral("/media/hls/index.m3u8?next")));
    player->player()->play();
    QVERIFY(durations.wait(10000));
    QCOMPARE(player->offsetBySeek(), 0.0);
    QVERIFY(!player->needSeek());
    QVERIFY2(player->currentStreamPlaybackTime() < 1.5,
             qPrintable(QString::number(player->currentStreamPlaybackTime())));
}

void TestPlayerController::delayedSegmentShowsBusyIndicatorUntilPlayResumes()
{
    DemoService::Fault fault;
    // The demuxer reads the first segments while opening; a later one stalls playback.
    fault.path = QStringLiteral("/media/hls/segment2.ts");
    // Delays segment2 by 4 s, once. Later requests are answered normally.
    fault.delayMs = 4000;
    fault.times = 1;
    QVERIFY(m_service->setFault(fault));
    auto player = makePlayer(QStringLiteral("/media/hls/index.m3u8"), 2);
    ActivityIndicator *indicator = player->playControls()->loadingIndicator();
    player->player()->play();
    QTRY_VERIFY_WITH_TIMEOUT(indicator->isAnimating(), 10000);
    QVERIFY(!indicator->isHidden());
    // When playback resumes, the indicator stops animating and is hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isAnimating(), 10000);
    QVERIFY(indicator->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(player->player()->currentPlaybackTime() > 4.2, 5000);
}

void TestPlayerController::scalingCycles()
{
    auto player = makePlayer(QStringLiteral("/media/clip1.mp4"));
    // Starts at mode 1, AspectFit. Each press advances by one and wraps after 3, giving 2, 3, 0,
    // 1, and the movie player's scaling mode matches as an int.
    QCOMPARE(player->scaleMode(), 1);
    QCOMPARE(player->player()->scalingMode(), MoviePlayer::ScalingMode::AspectFit);
    for (int expected : {2, 3, 0, 1}) {
        player->playControls()->scalePressed(nullptr);
        QCOMPARE(player->scaleMode(), expected);
        QCOMPARE(int(player->player()->scalingMode()), expected);
    }
}

void TestPlayerController::volumeIsClampedAndReachesSlider()
{
    auto player = makePlayer(QStringLiteral("/media/clip1.mp4"));
    // Levels outside 0..1 clamp: 1.7 gives 1 and -1 gives 0.
    player->setVolume(1.7f, nullptr);
    QCOMPARE(SystemVolume::instance().level(), 1.0f);
    player->setVolume(0.25f, nullptr);
    QCOMPARE(SystemVolume::instance().level(), 0.25f);
    QTRY_COMPARE(player->playControls()->volumeSlider()->value(), 0.25f);
    player->setVolume(-1.0f, nullptr);
    QCOMPARE(SystemVolume::instance().level(), 0.0f);
    // Puts the shared system volume back to full for later tests.
    player->setVolume(1.0f, nullptr);
}

void TestPlayerController::withoutAddressNothingActs()
{
    int closes = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, VelNotification::UserExplicitlyClosedMovie,
                                                    [&closes](const Notification &) { ++closes; });
    // With an empty URL and a title, no movie player is made. Every command is ignored, the scale
    // stays 0 and stopping posts no close notification.
    auto player = ViewController::create<SFPlayerViewController>(QUrl(), QStringLiteral("title"));
    player->setPlayControls(new SFPlaybackControlView(QRectF(0, 0, 1024, 768)));
    // Calling view() loads the view, which fills the title label.
    player->view();
    QVERIFY(!player->player());
    player->playedBySender(nullptr);
    player->pausedBySender(nullptr);
    player->seekTo(12, nullptr);
    player->scaledBySender(nullptr);
    player->stoppedBySender(nullptr);
    QCOMPARE(player->scaleMode(), 0);
    QCOMPARE(player->playControls()->titleLabel()->text(), QStringLiteral("title"));
    QCOMPARE(closes, 0);
}

void TestPlayerController::tapOnTheMovieTogglesControlsButNotOnAControl()
{
    auto player = ViewController::create<SFPlayerViewController>(QUrl(), QStringLiteral("title"));
    player->setPlayControls(new SFPlaybackControlView(QRectF(0, 0, 1024, 768)));
    player->view()->setFrame(QRectF(0, 0, 1024, 768));
    player->view()->show();
    SFPlaybackControlView *controls = player->playControls();
    QVERIFY(controls->isShowControls());

    // A tap on a bar or on one of its buttons is the control's, not the movie's.
    QTest::mouseClick(controls->doneButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(controls->topBar(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(controls->isShowControls());

    // A click in the open middle hides the controls, and a second click shows them again.
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(300, 300));
    QTRY_VERIFY_WITH_TIMEOUT(!controls->isShowControls(), 3000);
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(300, 300));
    QTRY_VERIFY_WITH_TIMEOUT(controls->isShowControls(), 3000);
}

void TestPlayerController::controlsHideFiveSecondsAfterPlayStarts()
{
    auto player = makePlayer(QStringLiteral("/media/clip1.mp4"));
    SFPlaybackControlView *controls = player->playControls();
    QElapsedTimer clock;
    player->player()->play();
    // The clock starts only once the pause item shows that play has begun. Hiding after more than
    // 4 s confirms the roughly five-second delay.
    QTRY_COMPARE_WITH_TIMEOUT(controls->topBar()->items().first(), static_cast<View *>(controls->pauseBarButton()),
                              10000);
    clock.start();
    QVERIFY(controls->isShowControls());
    QTRY_VERIFY_WITH_TIMEOUT(!controls->isShowControls(), 8000);
    QVERIFY2(clock.elapsed() > 4000, qPrintable(QString::number(clock.elapsed())));
}

void TestPlayerController::loadedSubtitleDrivesMenuAndClock()
{
    QTemporaryDir dir;
    QFile srt(dir.filePath(QStringLiteral("clip.srt")));
    QVERIFY(srt.open(QIODevice::WriteOnly));
    // One cue, from 0 to 5 s, reading Hello.
    srt.write("1\n00:00:00,000 --> 00:00:05,000\nHello\n\n");
    srt.close();

    auto player = makePlayer(QStringLiteral("/media/clip1.mp4"));
    QVERIFY(!player->subtitleController());
    QVERIFY(!player->isShowSubtitle());
    QVERIFY(player->playControls()->subtitleMenu()); // made before any subtitle exists

    player->loadSubtitleFromURL(QUrl::fromLocalFile(srt.fileName()), QStringLiteral("en"));
    SFSubtitleController *subtitles = player->subtitleController();
    QVERIFY(subtitles);
    // The player view controller itself serves as the subtitle clock.
    QCOMPARE(subtitles->clock(), static_cast<SFSubtitleClock *>(player.get()));
    QVERIFY(subtitles->outputViewContainer());
    QSignalSpy loaded(subtitles, &SFSubtitleController::subtitleLoaded);
    QVERIFY(loaded.wait(5000));
    // subtitleLoaded fires with 1 as its first argument.
    QCOMPARE(loaded.first().first().toInt(), 1);
    // The menu now lists the loaded track, before "Off" and "Load subtitles…".
    auto *menu = qobject_cast<SFSubtitleMenuViewController *>(player->playControls()->subtitleMenu().get());
    QVERIFY(menu);
    QCOMPARE(menu->numberOfRowsInSection(menu->tableView(), 0), 3);
    // The track row is titled with the language name and the file name.
    QCOMPARE(menu->titleForRow(0), QStringLiteral("English (clip.srt)"));

    player->setShowSubtitle(true);
    QVERIFY(player->isShowSubtitle());
    player->playControls()->subtitleClick(nullptr);
    QVERIFY(player->playControls()->subtitlePopover());
    player->didSelectSubtitleAtIndex(0);
    // Selecting a track row closes the popover.
    QVERIFY(!player->playControls()->subtitlePopover());
}

BRANTELL_TEST_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
