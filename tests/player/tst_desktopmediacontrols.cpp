/*
 * Checks that an open video screen is published on the session bus as an MPRIS media player, and
 * that playerctl, run as a real client, reads its metadata and status and drives play, pause,
 * seek, next, previous and stop. initTestCase makes a 40-second clip with ffmpeg, starts the demo
 * service that serves it and loads its client settings. Before each test, init builds a window, a
 * three-teaser list and a fresh bus service with its controls, and cleanup tears them down in
 * reverse order. The second test presents the screen with a recording cast receiver and expects
 * the same commands to reach that receiver.
 */
#include "support/TestMain.h"
#include "support/DemoService.h"

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlayerViewController.h"
#include "player/VelDesktopMediaControls.h"
#include "player/VelVideoOverlayView.h"
#include "player/VelVideoViewController.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/SFCastSessionController.h"
#include "app/VelPlaybackServices.h"
#include "model/RecipeTeaser.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/desktop/MediaPlayerService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// A connected receiver that records the commands it gets.
class RecordingCast : public SFCastSessionController, public VelPlaybackServices {
public:
    // Reports itself as connected. The casting test expects presenting the screen to cast the
    // first teaser here and to route every later command here as well.
    bool isCastConnected() const override { return true; }
    void castVideo(const RecipeTeaser &teaser) override { commands << "cast " + teaser.mTitle; }
    void playCasting() override { commands << "play"; state = SFCastPlayerState::Playing; }
    void pauseCasting() override { commands << "pause"; state = SFCastPlayerState::Paused; }
    void stopCasting() override { commands << "stop"; }
    // Records the value through arg, so a playerctl seek to 20 arrives as "seek 20", the form the
    // casting test compares.
    void setPlaybackPercent(float seconds) override { commands << QStringLiteral("seek %1").arg(seconds); }
    void updateStatsFromDevice() override {}
    // The position and duration are fixed. The casting test reads the 5 back through playerctl
    // position.
    double streamPosition() const override { return 5; }
    double streamDuration() const override { return 60; }
    SFCastPlayerState playerState() const override { return state; }
    QString getDeviceName() const override { return QStringLiteral("Kitchen"); }
    // Returns itself, so the services object and the session controller are one and the same
    // recorder.
    SFCastSessionController *castSessionController() override { return this; }

    QStringList commands;
    // Starts as Playing, so status reads Playing before any command arrives. playCasting and
    // pauseCasting flip it.
    SFCastPlayerState state = SFCastPlayerState::Playing;
};
} // namespace

// The open video screen on the session bus as a media player, driven by a real client
// (playerctl) as the desktop's media keys and panels drive it.
class TestDesktopMediaControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playerctlReadsAndDrivesThePlayer();
    void commandsGoToTheReceiverWhileCasting();

private:
    // playerctl ARGS... against this service; its output, or a failure.
    QString playerctl(const QStringList &arguments);
    std::shared_ptr<VelVideoViewController> presentVideoScreen(VelPlaybackServices *services);

    // Holds the generated clip. The demo service is started with this directory as its media
    // folder.
    QTemporaryDir m_media;
    std::unique_ptr<DemoService> m_service;
    std::unique_ptr<VastAdSdk> m_adSdk;
    // Cache folder for the ad SDK, which is created once and registered as the shared instance for
    // the whole test case.
    QTemporaryDir m_adCache;
    std::unique_ptr<Window> m_window;
    ViewControllerPtr m_root;
    RecipeTeaserListPtr m_list;
    // Rebuilt in init, so each test starts with a service that has no bus name yet.
    std::unique_ptr<MediaPlayerService> m_mpris;
    std::unique_ptr<VelDesktopMediaControls> m_controls;
};

void TestDesktopMediaControls::initTestCase()
{
    // Skips rather than fails when the session bus or playerctl is missing, because every later
    // step needs both.
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (scripts/ctest.sh gives one)");
    if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
        QSKIP("playerctl is not installed (scripts/setup.sh installs it)");
    // Long enough to seek 20 s into, small enough to make in a moment.
    QProcess ffmpeg;
    // Produces a 40-second 160x90 clip at 10 fps with a keyframe every 10 frames, that is one per
    // second, so the seek to 20 s has a nearby keyframe.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=40",
                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "10",
                  m_media.filePath(QStringLiteral("long.mp4"))});
    // Waits up to a minute. A timeout or a nonzero exit code fails the whole case before the
    // service is started.
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    m_service = std::make_unique<DemoService>(QStringList{"--media", m_media.path()});
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    // Loads the client configuration that the running service provides into the shared settings.
    QVERIFY(Settings::sharedSettings().load(m_service->clientConfigPath()));
    m_adSdk = std::make_unique<VastAdSdk>(m_adCache.path());
    // Registered as the shared ad SDK. m_adSdk keeps the object alive for every test in the case.
    VideoAdSdk::setSharedInstance(m_adSdk.get());
}

void TestDesktopMediaControls::init()
{
    m_window = std::make_unique<Window>(QSizeF(1024, 768));
    m_root = ViewController::create<ViewController>();
    m_window->setRootViewController(m_root);
    m_window->makeKeyAndVisible();
    m_list = std::make_shared<RecipeTeaserList>();
    // Creates three teasers titled Recipe 0..2 by Cook 0..2, with IDs 1000..1002, all pointing at
    // the same clip. With three entries, next can step twice forward and then refuse.
    for (int i = 0; i < 3; ++i) {
        auto teaser = std::make_shared<RecipeTeaser>();
        teaser->mTitle = QStringLiteral("Recipe %1").arg(i);
        teaser->mAuthor = QStringLiteral("Cook %1").arg(i);
        teaser->mRecipeID = QString::number(1000 + i);
        teaser->mPictureURL = m_service->url(QStringLiteral("/pictures/%1.jpg").arg(i)).toString();
        teaser->mVideoURL = m_service->url(QStringLiteral("/media/long.mp4")).toString();
        m_list->append(teaser);
    }
    // Publishes the list and selects index 0. The next and previous checks read this selection
    // back.
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(m_list);
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(0);
    // playerctl later finds the service through the suffix of the bus name the service actually
    // obtained, not through this identity.
    m_mpris = std::make_unique<MediaPlayerService>(
        MediaPlayerService::Identity{"brantell", "Brantell", "org.brantell.Brantell"});
    m_controls = std::make_unique<VelDesktopMediaControls>(m_mpris.get());
}

void TestDesktopMediaControls::cleanup()
{
    // The controls are built on m_mpris, so they are released before it. Both go before the screen
    // is dismissed.
    m_controls.reset();
    m_mpris.reset();
    // Dismisses any screen still presented, so the next test starts from a bare root.
    if (m_root && m_root->presentedViewController())
        m_root->dismissViewControllerAnimated(false);
    m_root.reset();
    m_window.reset();
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(nullptr);
}

QString TestDesktopMediaControls::playerctl(const QStringList &arguments)
{
    // Another process on the bus may hold the plain name; ask for the one this service has.
    const QString player = m_mpris->busName().section(QStringLiteral("org.mpris.MediaPlayer2."), 1);
    // Returns a marker string instead of running playerctl, so a failing comparison shows a
    // readable value.
    if (player.isEmpty())
        return QStringLiteral("<not on the bus>");
    QProcess process;
    process.start(QStringLiteral("playerctl"), QStringList{"-p", player} + arguments);
    // The service answers from this event loop, so wait without blocking it.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000))
        return QStringLiteral("<playerctl hangs>");
    // A nonzero exit returns stderr inside the marker. The last-teaser next check searches this
    // text for playerctl's refusal.
    if (process.exitCode() != 0)
        return QStringLiteral("<playerctl failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    // Commands that print nothing return an empty string, which is what the tests compare
    // playerctl's answer to.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What the browse screen does when a tile is tapped.
std::shared_ptr<VelVideoViewController> TestDesktopMediaControls::presentVideoScreen(VelPlaybackServices *services)
{
    auto screen = ViewController::create<VelVideoViewController>();
    // The QPointer lets the observer lambda skip the call once the screen is gone, because the
    // observer is not removed here.
    QPointer<VelVideoViewController> guarded(screen.get());
    NotificationCenter::defaultCenter().addObserver(screen.get(), VelNotification::PlaylistIconSelected,
                                                    [guarded](const Notification &) {
        if (guarded)
            guarded->playListIconSelected();
    });
    screen->setAReciepeTeaser(m_list->at(0));
    // The first test passes null and plays locally. The casting test passes its recorder.
    screen->setPlaybackServices(services);
    m_root->presentViewController(screen, false);
    return screen;
}

void TestDesktopMediaControls::playerctlReadsAndDrivesThePlayer()
{
    QVERIFY(m_mpris->busName().isEmpty()); // no video screen: not a player on the bus
    auto screen = presentVideoScreen(nullptr);
    // Polls until the movie player exists, then for up to 15 s until it is really playing, before
    // the bus name is expected.
    QTRY_VERIFY_WITH_TIMEOUT(screen->moviePlayerController() && screen->moviePlayerController()->player(), 5000);
    MPSubMoviePlayerController *movie = screen->moviePlayerController()->player();
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 15000);
    QTRY_VERIFY(!m_mpris->busName().isEmpty());

    // Joins title, artist and art URL with '|', so all three metadata fields of teaser 0 are
    // checked in one call.
    QCOMPARE(playerctl({"metadata", "--format", "{{xesam:title}}|{{xesam:artist}}|{{mpris:artUrl}}"}),
             QStringLiteral("Recipe 0|Cook 0|%1").arg(m_list->at(0)->mPictureURL));
    // mpris:length is in microseconds, so the 40 s clip is 40000000, accepted within half a
    // second. It is polled because the duration becomes known only after playback starts.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(playerctl({"metadata", "mpris:length"}).toLongLong() - 40000000) < 500000, 10000);
    QCOMPARE(playerctl({"status"}), QStringLiteral("Playing"));
    // The desktop's player applets raise and quit through the root interface.
    for (const char *method : {"Raise", "Quit"}) {
        // One spy per method. Each bus call must raise exactly one matching signal.
        QSignalSpy asked(m_mpris.get(), method == QByteArray("Raise") ? &MediaPlayerService::raiseRequested
                                                                      : &MediaPlayerService::quitRequested);
        // Uses asyncCall because the service answers from this thread's event loop, which
        // QTRY_COMPARE keeps spinning.
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            m_mpris->busName(), "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2", method));
        QTRY_COMPARE(asked.size(), 1);
    }

    QCOMPARE(playerctl({"play-pause"}), QString());
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Paused, 5000);
    QCOMPARE(playerctl({"status"}), QStringLiteral("Paused"));

    // Seeking announces the jump to listeners.
    QSignalSpy seeked(m_mpris.get(), &MediaPlayerService::seeked);
    QCOMPARE(playerctl({"position", "20"}), QString());
    // playerctl takes the position in seconds. The screen's play time must reach 20 within 1 s.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(screen->moviePlayerController()->currentPlayTime() - 20) < 1, 10000);
    QTRY_VERIFY(!seeked.isEmpty());
    // seeked carries microseconds, so 20 s is 20000000, accepted within one second.
    QVERIFY(qAbs(seeked.last().at(0).toLongLong() - 20000000) < 1000000);

    // Next and previous step the playlist as the arrows do, and the arrows follow.
    QCOMPARE(playerctl({"next"}), QString());
    // next moves the shared selection from 0 to 1, and the screen's teaser and the bus metadata
    // follow it.
    QTRY_COMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1);
    QTRY_COMPARE(screen->aReciepeTeaser(), m_list->at(1));
    QTRY_COMPARE(playerctl({"metadata", "xesam:title"}), QStringLiteral("Recipe 1"));
    QVERIFY(screen->fetchMainOverlayView()->leftArrow()->isEnabled());
    QCOMPARE(playerctl({"next"}), QString());
    QTRY_COMPARE(screen->aReciepeTeaser(), m_list->at(2));
    // On teaser 2, the last of three, the right arrow is disabled.
    QVERIFY(!screen->fetchMainOverlayView()->rightArrow()->isEnabled());
    // The last one: the player says it cannot go further, and playerctl gives up.
    QVERIFY(playerctl({"next"}).contains("No player could handle this command"));
    QCOMPARE(playerctl({"previous"}), QString());
    QTRY_COMPARE(screen->aReciepeTeaser(), m_list->at(1));
    // previous steps the selection back to 1.
    QCOMPARE(VelAppGlobals::sharedAppGlobals().selectedRecipe(), 1);

    // Stop closes the video screen, as its done button does; then nothing plays.
    QCOMPARE(playerctl({"stop"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!m_root->presentedViewController(), 5000);
    // Once the screen is dismissed, the service leaves the bus again.
    QTRY_VERIFY(m_mpris->busName().isEmpty());
}

void TestDesktopMediaControls::commandsGoToTheReceiverWhileCasting()
{
    RecordingCast cast;
    auto screen = presentVideoScreen(&cast);
    QTRY_VERIFY_WITH_TIMEOUT(!m_mpris->busName().isEmpty(), 5000);
    // Presenting the screen with a connected receiver casts the first teaser at once, and nothing
    // else.
    QCOMPARE(cast.commands, QStringList{"cast Recipe 0"});
    QCOMPARE(playerctl({"status"}), QStringLiteral("Playing"));
    // The position comes from the receiver's fixed streamPosition of 5, not from a local player.
    QVERIFY(qAbs(playerctl({"position"}).toDouble() - 5) < 0.5); // the receiver's

    QCOMPARE(playerctl({"play-pause"}), QString());
    // Status now reads Paused from the state that pauseCasting set.
    QCOMPARE(playerctl({"status"}), QStringLiteral("Paused"));
    QCOMPARE(playerctl({"position", "20"}), QString());
    QCOMPARE(playerctl({"play"}), QString());
    QCOMPARE(playerctl({"next"}), QString());
    QTRY_VERIFY(cast.commands.contains(QStringLiteral("cast Recipe 1")));
    // Checks the first five recorded commands in order: the initial cast, pause, seek 20, play and
    // the next teaser's cast. mid(0, 5) ignores anything recorded after them.
    QCOMPARE(cast.commands.mid(0, 5), (QStringList{"cast Recipe 0", "pause", "seek 20", "play", "cast Recipe 1"}));
}

BRANTELL_TEST_MAIN(TestDesktopMediaControls)
#include "tst_desktopmediacontrols.moc"
