/*
 * Drives MoviePlayer end to end against media made by ffmpeg at start and served by
 * TestMediaServer: a 2-second progressive clip, a 6-second HLS stream in three 2-second segments,
 * a red picture with a white border, and a text file named as a video. Each test builds a player,
 * records posted notifications with NotificationRecorder and signals with QSignalSpy, then waits
 * with timeout-bounded QTRY macros or spy waits because playback runs asynchronously. The server
 * lives for the whole test case, so failures and aliases set by one test stay for the rest; init
 * resets the shared system volume before each test.
 */
#include "support/TestMain.h"
#include "support/NotificationRecorder.h"
#include "TestMediaServer.h"
#include "TlsProxy.h"

#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvAudioOutput.h"
#include "platform/media/MoviePlayerNotifications.h"
#include "platform/media/SystemVolume.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Milliseconds allowed for each QTRY or spy wait; every wait here involves real loading and
// decoding.
constexpr int kTimeout = 20000;

using Player = MoviePlayer;
using State = MoviePlayer::PlaybackState;
using Reason = MoviePlayer::FinishReason;

// The player notification names the recorders subscribe to, so tests can check counts and the
// relative order across kinds.
const QStringList kAllNotifications = {
    MoviePlayerNotification::LoadStateDidChange,
    MoviePlayerNotification::PlaybackStateDidChange,
    MoviePlayerNotification::PlaybackDidFinish,
    MoviePlayerNotification::DurationAvailable,
    MoviePlayerNotification::SourceTypeAvailable,
    MoviePlayerNotification::ReadyForDisplayDidChange,
    MoviePlayerNotification::NowPlayingMovieDidChange,
    MoviePlayerNotification::SystemVolumeDidChange,
};

// Runs ffmpeg quietly with overwrite on; a run past two minutes or a nonzero exit prints the error
// output and returns false for the caller's QVERIFY.
bool runFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        qWarning() << ffmpeg.readAllStandardError();
        return false;
    }
    return true;
}

// Shared H.264 settings: the given length, yuv420p pixels, and a keyframe forced every 2 seconds,
// so each 2-second HLS segment starts on one.
QStringList encoding(int seconds)
{
    return {"-t", QString::number(seconds), "-c:v", "libx264", "-preset", "ultrafast",
            "-pix_fmt", "yuv420p", "-force_key_frames", "expr:gte(t,n_forced*2)"};
}

// Reads the finish reason of each PlaybackDidFinish in posting order; -1 marks one whose userInfo
// is absent or lacks the key.
QList<int> reasonsPosted(const NotificationRecorder &recorder)
{
    QList<int> reasons;
    for (const Notification &n : recorder.named(MoviePlayerNotification::PlaybackDidFinish))
        reasons.append(n.userInfo.value_or(QVariantMap())
                           .value(MoviePlayerUserInfoKey::FinishReason, -1)
                           .toInt());
    return reasons;
}

// Unpacks the first argument of each recorded signal, in emission order.
QList<MoviePlayer::LoadState> loadStates(const QSignalSpy &spy)
{
    QList<MoviePlayer::LoadState> states;
    for (const QList<QVariant> &arguments : spy)
        states.append(arguments.at(0).value<MoviePlayer::LoadState>());
    return states;
}

QList<State> playbackStates(const QSignalSpy &spy)
{
    QList<State> states;
    for (const QList<QVariant> &arguments : spy)
        states.append(arguments.at(0).value<State>());
    return states;
}

// Counts the process's threads through Linux procfs, one directory per thread, to see whether
// destroyed players left any behind.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Names a pixel by coarse thresholds so compressed colours still match near-black, near-white or
// clearly red; anything else comes back as its hex name, which never equals an expected tone.
QString toneAt(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
        return QStringLiteral("black");
    if (c.red() > 180 && c.green() > 180 && c.blue() > 180)
        return QStringLiteral("white");
    if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
        return QStringLiteral("red");
    return c.name();
}
} // namespace

// Each private slot is a test; a _data slot supplies the rows for the slot of the same name.
class TestMoviePlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void durationPositionAndPauseReachObservers();
    void clipThatEndsFinishesOnceEachTime();
    void finishReasons_data();
    void finishReasons();
    void replacingTheAddressFinishesTheOldItem();
    void observerMayStopThePlayerFromANotification();
    void seeking_data();
    void seeking();
    void initialPlaybackTimeStartsThere();
    void sourceType_data();
    void sourceType();
    void delayedSegmentStallsThenRecovers();
    void firstFrameIsReadyAndDrawn();
    void audioOutputIsFoundInTheBackground();
    void scalingModes_data();
    void scalingModes();
    void volumeRoundTripsThroughThePlayer();
    void destroyingWhilePlayingLeavesNoThreads();
    void videoWidgetMayGoFirst();
    void videoWidgetMayMoveToAnotherWindow();
    void observerMayDeleteThePlayerWhenItFinishes();

private:
    // The caller owns the player, so the player and its view go when the test's pointer does.
    std::unique_ptr<MoviePlayer> playerFor(const QString &path);

    QTemporaryDir m_media;
    std::unique_ptr<TestMediaServer> m_server;
};

void TestMoviePlayer::initTestCase()
{
    QVERIFY(m_media.isValid());
    const QString dir = m_media.path();
    QVERIFY(QDir(dir).mkdir(QStringLiteral("hls")));
    const QStringList testsrc = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                                 "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"};
    // clip.mp4 is 2 seconds with AAC audio; faststart moves the index to the front of the file so
    // a progressive HTTP load can begin before the rest arrives.
    QVERIFY(runFfmpeg(testsrc + encoding(2)
                      + QStringList{"-c:a", "aac", "-movflags", "+faststart", dir + "/clip.mp4"}));
    // Six seconds cut into 2-second VOD segments seg0.ts to seg2.ts, so seg2.ts holds the last 2
    // seconds and holding it stalls playback partway.
    QVERIFY(runFfmpeg(testsrc + encoding(6)
                      + QStringList{"-c:a", "aac", "-f", "hls", "-hls_time", "2",
                                    "-hls_playlist_type", "vod", "-hls_segment_filename",
                                    dir + "/hls/seg%d.ts", dir + "/hls/index.m3u8"}));
    // A red picture with a white border: shows which part of the picture a scaling mode keeps.
    QVERIFY(runFfmpeg(QStringList{"-f", "lavfi", "-i",
                                  "color=c=red:size=160x120:rate=25,"
                                  "drawbox=x=0:y=0:w=160:h=120:color=white:t=10"}
                      + encoding(2) + QStringList{dir + "/border.mp4"}));
    // notes.mp4 is repeated text only: a video suffix with no media in it.
    QFile notes(dir + "/notes.mp4");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("These are not the pictures you are looking for.\n").repeated(200));
    notes.close();
    // The server starts only after all files exist and stays up for every test.
    m_server = std::make_unique<TestMediaServer>(dir);
    QVERIFY(m_server->listen());
}

void TestMoviePlayer::init()
{
    // Every later player starts at the last level set, and volumeRoundTripsThroughThePlayer leaves
    // it at 0.5, so each test starts from full volume again.
    SystemVolume::instance().setLevel(1.0f);
}

std::unique_ptr<MoviePlayer> TestMoviePlayer::playerFor(const QString &path)
{
    auto player = std::make_unique<MoviePlayer>(m_server->url(path));
    player->view()->resize(160, 120);
    player->view()->show(); // an OpenGL view draws, and so plays video, once shown
    return player;
}

void TestMoviePlayer::durationPositionAndPauseReachObservers()
{
    auto player = playerFor("/clip.mp4");
    NotificationRecorder recorder(kAllNotifications, player.get());
    QSignalSpy states(player.get(), &MoviePlayer::playbackStateChanged);

    player->play();
    QCOMPARE(recorder.received.size(), 0); // nothing is told from inside the call
    QTRY_COMPARE_WITH_TIMEOUT(recorder.named(MoviePlayerNotification::DurationAvailable).size(), 1,
                              kTimeout);
    // The clip was cut at 2 seconds; 0.1 allows for container rounding.
    QVERIFY(qAbs(player->duration() - 2.0) < 0.1);
    QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 0.2, kTimeout);
    QCOMPARE(player->playbackState(), State::Playing);
    QCOMPARE(player->currentPlaybackRate(), 1.0);

    player->pause();
    // The spy keeps every change, so only the latest one is polled.
    QTRY_COMPARE_WITH_TIMEOUT(playbackStates(states).value(states.size() - 1), State::Paused,
                              kTimeout);
    QCOMPARE(player->currentPlaybackRate(), 0.0);
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(playbackStates(states).value(states.size() - 1), State::Playing,
                              kTimeout);
    QCOMPARE(playbackStates(states), (QList<State>{State::Playing, State::Paused, State::Playing}));
    const auto posted = recorder.named(MoviePlayerNotification::PlaybackStateDidChange);
    QCOMPARE(posted.size(), 3);
    QCOMPARE(posted.first().object.data(), player.get());
}

void TestMoviePlayer::clipThatEndsFinishesOnceEachTime()
{
    auto player = playerFor("/clip.mp4");
    NotificationRecorder recorder(kAllNotifications, player.get());
    QSignalSpy states(player.get(), &MoviePlayer::playbackStateChanged);

    player->play();
    // One finish per play-through; the second play restarts the same stopped item.
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder).size(), 1, kTimeout);
    QCOMPARE(player->playbackState(), State::Stopped);
    player->play(); // plays the same item again from the start
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder).size(), 2, kTimeout);

    QCOMPARE(reasonsPosted(recorder), (QList<int>{int(Reason::PlaybackEnded), int(Reason::PlaybackEnded)}));
    QCOMPARE(playbackStates(states),
             (QList<State>{State::Playing, State::Stopped, State::Playing, State::Stopped}));
    // Each end is told after the stop of its own item.
    const auto &all = recorder.received;
    // Keeps finish and state notifications in posting order, compared by their first 30
    // characters.
    QList<QString> order;
    for (const Notification &n : all) {
        if (n.name == QLatin1String(MoviePlayerNotification::PlaybackDidFinish)
            || n.name == QLatin1String(MoviePlayerNotification::PlaybackStateDidChange))
            order.append(n.name.left(30));
    }
    // Six entries, Playing, Stopped and finish twice over, put a finish at indexes 2 and 5, each
    // after its own Stopped.
    QCOMPARE(order.size(), 6);
    QCOMPARE(order.at(2), QString(MoviePlayerNotification::PlaybackDidFinish).left(30));
    QCOMPARE(order.at(5), QString(MoviePlayerNotification::PlaybackDidFinish).left(30));
}

void TestMoviePlayer::finishReasons_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("stopWhenPlaying");
    QTest::addColumn<int>("reason");

    // Only the stop rows stop the player themselves; the rest end on their own, by error or at the
    // clip's end. Addresses that are not server paths are rewritten in finishReasons.
    QTest::newRow("stop") << "/clip.mp4" << true << int(Reason::UserExited);
    QTest::newRow("stop stream") << "/hls/index.m3u8" << true << int(Reason::UserExited);
    QTest::newRow("not found") << "/missing.mp4" << false << int(Reason::PlaybackError);
    QTest::newRow("server error") << "/broken.mp4" << false << int(Reason::PlaybackError);
    QTest::newRow("not a video") << "/notes.mp4" << false << int(Reason::PlaybackError);
    QTest::newRow("unreachable") << "unreachable" << false << int(Reason::PlaybackError);
    QTest::newRow("unsupported scheme") << "ftp://127.0.0.1/clip.mp4" << false
                                        << int(Reason::PlaybackError);
    QTest::newRow("local file") << "file:clip.mp4" << false << int(Reason::PlaybackEnded);
    // The same clip behind https with a certificate nobody vouches for is refused.
    QTest::newRow("untrusted certificate") << "untrusted:/clip.mp4" << false
                                           << int(Reason::PlaybackError);
}

void TestMoviePlayer::finishReasons()
{
    QFETCH(QString, address);
    QFETCH(bool, stopWhenPlaying);
    QFETCH(int, reason);

    // Set on every row; setting it again just overwrites the same entry, and only the server error
    // row requests this path.
    m_server->fail("/broken.mp4", 500);
    QUrl url = m_server->url(address);
    // Borrows a free loopback port: the server listens, then goes out of scope at the end of the
    // block, so nothing listens there when the player connects.
    if (address == QLatin1String("unreachable")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        url = QUrl(QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(closed.serverPort()));
    } else if (address.startsWith(QLatin1String("ftp:"))) {
        url = QUrl(address);
    } else if (address.startsWith(QLatin1String("file:"))) {
        // file:clip.mp4 becomes the absolute path of the generated clip, bypassing the server.
        url = QUrl::fromLocalFile(m_media.filePath(address.mid(5)));
    }
    std::unique_ptr<TlsProxy> tls;
    if (address.startsWith(QLatin1String("untrusted:"))) {
        // The proxy forwards to the media server's own port, so the https address serves the same
        // files.
        tls = std::make_unique<TlsProxy>(quint16(m_server->url("/").port()));
        QString error;
        QVERIFY2(tls->start(&error), qPrintable(error));
        // Drops the 10-character 'untrusted:' prefix, leaving /clip.mp4.
        url = tls->url(address.mid(10));
    }

    MoviePlayer player(url);
    player.view()->show();
    NotificationRecorder recorder(kAllNotifications, &player);
    player.play();
    // Stops only once loading reaches playable, so the stop ends an item that really loaded.
    if (stopWhenPlaying) {
        QTRY_VERIFY_WITH_TIMEOUT(player.loadState().testFlag(MoviePlayer::LoadStatePlayable),
                                 kTimeout);
        player.stop();
        QCOMPARE(player.playbackState(), State::Stopped);
        QCOMPARE(player.currentPlaybackTime(), 0.0);
        player.stop(); // nothing left to stop: tells nothing more
    }
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder).size(), 1, kTimeout);
    QCOMPARE(reasonsPosted(recorder), QList<int>{reason});
    const auto finish = recorder.named(MoviePlayerNotification::PlaybackDidFinish).first();
    QCOMPARE(finish.object.data(), &player);
    // Only an error finish carries an error entry in its userInfo.
    QCOMPARE(finish.userInfo->contains(MoviePlayerUserInfoKey::Error),
             reason == int(Reason::PlaybackError));
    QCOMPARE(player.playbackState(), State::Stopped);
    // Whatever the reason, the load state is back to unknown after the finish.
    QCOMPARE(player.loadState(), MoviePlayer::LoadState(MoviePlayer::LoadStateUnknown));
}

void TestMoviePlayer::replacingTheAddressFinishesTheOldItem()
{
    auto player = playerFor("/clip.mp4");
    NotificationRecorder recorder(kAllNotifications, player.get());
    QSignalSpy durations(player.get(), &MoviePlayer::durationAvailable);
    player->prepareToPlay();
    QVERIFY(durations.wait(kTimeout));
    QCOMPARE(player->playbackState(), State::Playing); // autoplay is on by default

    // Changing the address while playing ends the old item as a user exit and loads the stream;
    // the pause issued right after has to hold for the new item.
    player->setContentURL(m_server->url("/hls/index.m3u8"));
    player->pause();
    QVERIFY(durations.wait(kTimeout));
    // The second duration is the 6-second stream's, so the new item did load.
    QVERIFY(qAbs(durations.last().at(0).toDouble() - 6.0) < 0.1);
    QCOMPARE(reasonsPosted(recorder), QList<int>{int(Reason::UserExited)});
    QCOMPARE(recorder.named(MoviePlayerNotification::NowPlayingMovieDidChange).size(), 1);
    QCOMPARE(player->playbackState(), State::Paused);
    QCOMPARE(player->movieSourceType(), MoviePlayer::SourceType::Streaming);
}

void TestMoviePlayer::observerMayStopThePlayerFromANotification()
{
    auto player = playerFor("/clip.mp4");
    NotificationRecorder recorder(kAllNotifications, player.get());
    QObject observer;
    // Stops the player from inside its own duration notification; the test then expects exactly
    // one UserExited finish and a stopped state.
    NotificationCenter::defaultCenter().addObserver(
        &observer, MoviePlayerNotification::DurationAvailable,
        [&player](const Notification &) { player->stop(); }, player.get());

    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder).size(), 1, kTimeout);
    QCOMPARE(reasonsPosted(recorder), QList<int>{int(Reason::UserExited)});
    QCOMPARE(player->playbackState(), State::Stopped);
}

void TestMoviePlayer::seeking_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("back");

    // For the stream, 4.1 s lies in the third segment and 2.1 s in the second, each just past a
    // forced keyframe.
    QTest::newRow("file") << "/clip.mp4" << 1.3 << 0.5;
    QTest::newRow("stream") << "/hls/index.m3u8" << 4.1 << 2.1;
}

void TestMoviePlayer::seeking()
{
    QFETCH(QString, address);
    QFETCH(double, target);
    QFETCH(double, back);

    auto player = playerFor(address);
    QSignalSpy states(player.get(), &MoviePlayer::playbackStateChanged);
    // With autoplay off, preparing ends in Paused, so the seeks start from rest.
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    QTRY_VERIFY_WITH_TIMEOUT(player->loadState().testFlag(MoviePlayer::LoadStatePlayable), kTimeout);
    QCOMPARE(player->playbackState(), State::Paused);

    player->setCurrentPlaybackTime(target);
    // The requested time is reported back at once, before the seek completes.
    QCOMPARE(player->currentPlaybackTime(), target);
    QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), State::Paused, kTimeout);
    QVERIFY(qAbs(player->currentPlaybackTime() - target) < 0.05);

    player->setCurrentPlaybackTime(back);
    QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), State::Paused, kTimeout);
    QVERIFY(qAbs(player->currentPlaybackTime() - back) < 0.05);
    // The first Paused comes from preparing; each seek then passes through its own direction's
    // seeking state and back to Paused.
    QCOMPARE(playbackStates(states),
             (QList<State>{State::Paused, State::SeekingForward, State::Paused,
                           State::SeekingBackward, State::Paused}));

    player->play();
    // Playback resumes from the seek position, not from the start.
    QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > back + 0.2, kTimeout);
}

void TestMoviePlayer::initialPlaybackTimeStartsThere()
{
    auto player = playerFor("/clip.mp4");
    player->setShouldAutoplay(false);
    // Set before preparing; a time past 1.0 once playable shows the item began near 1.2 s instead
    // of at zero.
    player->setInitialPlaybackTime(1.2);
    player->prepareToPlay();
    QTRY_VERIFY_WITH_TIMEOUT(player->loadState().testFlag(MoviePlayer::LoadStatePlayable), kTimeout);
    QVERIFY2(player->currentPlaybackTime() > 1.0, qPrintable(QString::number(player->currentPlaybackTime())));
}

void TestMoviePlayer::sourceType_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<MoviePlayer::SourceType>("before");
    QTest::addColumn<MoviePlayer::SourceType>("after");

    QTest::newRow("progressive file") << "/clip.mp4" << MoviePlayer::SourceType::File
                                      << MoviePlayer::SourceType::File;
    QTest::newRow("stream") << "/hls/index.m3u8" << MoviePlayer::SourceType::Streaming
                            << MoviePlayer::SourceType::Streaming;
    // The type starts out from the address, so a playlist under /hls/live without a suffix starts
    // as a file and turns into a stream once loaded.
    QTest::newRow("stream without suffix") << "/hls/live" << MoviePlayer::SourceType::File
                                           << MoviePlayer::SourceType::Streaming;
}

void TestMoviePlayer::sourceType()
{
    QFETCH(QString, address);
    QFETCH(MoviePlayer::SourceType, before);
    QFETCH(MoviePlayer::SourceType, after);

    // Set on every row; only the last row requests /hls/live, which the server answers with the
    // playlist file.
    m_server->alias("/hls/live", "/hls/index.m3u8");
    auto player = playerFor(address);
    QSignalSpy announced(player.get(), &MoviePlayer::sourceTypeAvailable);
    QCOMPARE(player->movieSourceType(), before);
    player->prepareToPlay();
    // Waits for a duration first, so the type is read after the item has loaded.
    QTRY_COMPARE_WITH_TIMEOUT(player->duration() > 0, true, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(player->movieSourceType(), after, kTimeout);
    // Falls back to Unknown while nothing has been announced, so a missing announcement fails the
    // comparison.
    QTRY_COMPARE_WITH_TIMEOUT(announced.size() > 0
                                  ? announced.last().at(0).value<MoviePlayer::SourceType>()
                                  : MoviePlayer::SourceType::Unknown,
                              after, kTimeout);
}

void TestMoviePlayer::delayedSegmentStallsThenRecovers()
{
    // Held before the player exists, so the request for the last segment is parked and playback
    // stalls once the first two run out.
    m_server->hold("/hls/seg2.ts");
    auto player = playerFor("/hls/index.m3u8");
    QSignalSpy loads(player.get(), &MoviePlayer::loadStateChanged);
    NotificationRecorder recorder(kAllNotifications, player.get());

    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->loadState() == MoviePlayer::LoadStateStalled, kTimeout);
    QCOMPARE(player->playbackState(), State::Playing); // waiting for data is not a pause
    // Rate 0 while stalled means the time is not advancing, even though the state stays Playing.
    QCOMPARE(player->currentPlaybackRate(), 0.0);
    // The stall is the change at index stalledAt - 1; anything recorded after the release starts
    // at stalledAt.
    const qsizetype stalledAt = loads.size();
    m_server->release("/hls/seg2.ts");
    // At least two changes after the stall: back to playable, then playable with play-through.
    QTRY_VERIFY_WITH_TIMEOUT(loads.size() > stalledAt + 1, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder), QList<int>{int(Reason::PlaybackEnded)},
                              kTimeout);

    const auto states = loadStates(loads);
    // Playable before the stall, then exactly "playable" on recovery, then play-through.
    QCOMPARE(states.first(), MoviePlayer::LoadState(MoviePlayer::LoadStatePlayable));
    QCOMPARE(states.at(stalledAt - 1), MoviePlayer::LoadState(MoviePlayer::LoadStateStalled));
    QCOMPARE(states.at(stalledAt), MoviePlayer::LoadState(MoviePlayer::LoadStatePlayable));
    QCOMPARE(states.at(stalledAt + 1),
             MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStatePlaythroughOK);
    // Finishing resets the load state to unknown as its last change.
    QCOMPARE(states.last(), MoviePlayer::LoadState(MoviePlayer::LoadStateUnknown));
    // Each load signal is matched by one notification.
    QCOMPARE(recorder.named(MoviePlayerNotification::LoadStateDidChange).size(), states.size());
}

void TestMoviePlayer::firstFrameIsReadyAndDrawn()
{
    auto player = playerFor("/clip.mp4");
    // Under the offscreen platform the view is expected to draw in software; everywhere else it
    // uses OpenGL.
    QCOMPARE(player->view()->backend(), QGuiApplication::platformName() == QLatin1String("offscreen")
                                            ? VideoSurface::Backend::Software
                                            : VideoSurface::Backend::OpenGL);
    // Resized after playerFor, so the grab checks that the image follows the view's size.
    player->view()->resize(320, 240);
    NotificationRecorder recorder(kAllNotifications, player.get());
    QSignalSpy drawn(player->view(), &VideoSurface::firstFrameDrawn);
    QCOMPARE(player->readyForDisplay(), false);

    player->setShouldAutoplay(false);
    player->prepareToPlay();
    QVERIFY(drawn.wait(kTimeout));
    QVERIFY(drawn.first().at(0).toLongLong() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.named(MoviePlayerNotification::ReadyForDisplayDidChange).size(),
                              1, kTimeout);
    QVERIFY(player->readyForDisplay());

    const QImage picture = player->view()->grab().toImage();
    QCOMPARE(picture.size(), QSize(320, 240));
    // The test pattern is not uniform, so only "not black" is checked, which shows that a frame
    // was drawn.
    QVERIFY(toneAt(picture, 160, 120) != QLatin1String("black"));

    player->stop();
    // Stopping clears readiness and posts a second change, while the first-frame signal has still
    // fired only once.
    QTRY_VERIFY_WITH_TIMEOUT(!player->readyForDisplay(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.named(MoviePlayerNotification::ReadyForDisplayDidChange).size(),
                              2, kTimeout);
    QCOMPARE(drawn.size(), 1);
}

// Found once, then every later core asks for it by name and still plays.
void TestMoviePlayer::audioOutputIsFoundInTheBackground()
{
    auto player = playerFor("/clip.mp4"); // the library is loaded from here on
    // Polls until the search reports a name.
    MpvAudioOutput::findInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(!MpvAudioOutput::found().isEmpty(), kTimeout);
    // A second player, made after the search, still has to draw frames.
    auto next = playerFor("/clip.mp4");
    QSignalSpy drawn(next->view(), &VideoSurface::firstFrameDrawn);
    next->view()->resize(160, 120);
    next->play();
    QVERIFY(drawn.wait(kTimeout));
}

void TestMoviePlayer::scalingModes_data()
{
    // A 4:3 picture (red, white border) on a 5:3 surface of 400 × 240. Probes: the left edge
    // at mid height, the top edge at mid width, and the centre.
    QTest::addColumn<MoviePlayer::ScalingMode>("mode");
    QTest::addColumn<QStringList>("tones");

    // None keeps 160 × 120 centred at x 120 to 280 and y 60 to 180, so both edge probes miss the
    // picture.
    QTest::newRow("none: natural size")
        << MoviePlayer::ScalingMode::None << QStringList{"black", "black", "red"};
    // Fit scales to 320 × 240 at x 40 to 360: the bars cover x 5, and the 20-pixel top border
    // covers y 3.
    QTest::newRow("aspect fit: bars left and right")
        << MoviePlayer::ScalingMode::AspectFit << QStringList{"black", "white", "red"};
    // Fill scales to 400 × 300 and crops 30 rows at top and bottom, more than the 20-pixel border,
    // so y 3 is red while the 25-pixel left border covers x 5.
    QTest::newRow("aspect fill: top and bottom cut")
        << MoviePlayer::ScalingMode::AspectFill << QStringList{"white", "red", "red"};
    // Stretched to 400 × 240, both borders show: 25 pixels on the left and 20 on top.
    QTest::newRow("fill: stretched")
        << MoviePlayer::ScalingMode::Fill << QStringList{"white", "white", "red"};
}

void TestMoviePlayer::scalingModes()
{
    QFETCH(MoviePlayer::ScalingMode, mode);
    QFETCH(QStringList, tones);

    auto player = playerFor("/border.mp4");
    player->view()->resize(400, 240);
    QSignalSpy drawn(player->view(), &VideoSurface::firstFrameDrawn);
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    QVERIFY(drawn.wait(kTimeout));
    player->setScalingMode(mode);
    QCOMPARE(player->scalingMode(), mode);

    // Grabs again on every retry, so the comparison sees frames drawn after the mode change.
    const auto probes = [&player] {
        const QImage picture = player->view()->grab().toImage();
        return QStringList{toneAt(picture, 5, 120), toneAt(picture, 200, 3),
                           toneAt(picture, 200, 120)};
    };
    QTRY_COMPARE_WITH_TIMEOUT(probes(), tones, kTimeout);
}

void TestMoviePlayer::volumeRoundTripsThroughThePlayer()
{
    auto player = playerFor("/clip.mp4");
    NotificationRecorder recorder({MoviePlayerNotification::SystemVolumeDidChange}, player.get());
    QCOMPARE(player->volume(), 1.0f);

    player->setVolume(0.25f);
    // The change is posted after the call returns, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 1, kTimeout);
    QCOMPARE(player->volume(), 0.25f);
    const Notification changed = recorder.received.first();
    QCOMPARE(changed.object.data(), player.get());
    QCOMPARE(changed.userInfo->value(MoviePlayerUserInfoKey::AudioVolume).toFloat(), 0.25f);

    // Levels outside 0 to 1 are clamped, 1.7 to 1.0 and -3.0 to 0.0, and each clamped set still
    // posts a change, three in all.
    player->setVolume(1.7f);
    QTRY_COMPARE_WITH_TIMEOUT(player->volume(), 1.0f, kTimeout);
    player->setVolume(-3.0f);
    QTRY_COMPARE_WITH_TIMEOUT(player->volume(), 0.0f, kTimeout);
    QCOMPARE(recorder.received.size(), 3);

    // A later player starts at the level chosen last.
    player->setVolume(0.5f);
    auto next = playerFor("/clip.mp4");
    QCOMPARE(next->volume(), 0.5f);
}

void TestMoviePlayer::destroyingWhilePlayingLeavesNoThreads()
{
    const int before = threadCount();
    for (const QString &address : {QStringLiteral("/clip.mp4"), QStringLiteral("/hls/index.m3u8")}) {
        auto player = playerFor(address);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 0.2, kTimeout);
        QPointer<VideoSurface> view = player->view();
        // Destroying the player has to take its view with it, which the guarded pointer shows.
        player.reset();
        QVERIFY(view.isNull());
    }
    // Polled because threads may exit shortly after their player goes; the count must come back to
    // the baseline or below.
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= before, kTimeout);
}

void TestMoviePlayer::videoWidgetMayGoFirst()
{
    auto host = std::make_unique<QWidget>();
    auto player = playerFor("/clip.mp4");
    // The view moves into a widget the test owns, so destroying that widget deletes the view while
    // the player lives on.
    player->view()->setParent(host.get());
    host->show();
    NotificationRecorder recorder(kAllNotifications, player.get());
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 0.2, kTimeout);

    host.reset(); // takes the video widget with it
    // The player notices that its view is gone and reports none.
    QCOMPARE(player->view(), nullptr);
    // The sound plays on to the end; mpv reports the lost video as the item's error.
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder).size(), 1, kTimeout);
    // Past 1.5 of the 2 seconds, so playback ran on after the video went instead of ending at
    // once.
    QVERIFY(player->currentPlaybackTime() > 1.5);
    QCOMPARE(player->playbackState(), State::Stopped);
}

void TestMoviePlayer::videoWidgetMayMoveToAnotherWindow()
{
    auto player = playerFor("/clip.mp4");
    NotificationRecorder recorder(kAllNotifications, player.get());
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 0.3, kTimeout);

    QWidget window;
    window.resize(320, 240);
    window.show();
    player->view()->setParent(&window);
    player->view()->setGeometry(0, 0, 320, 240);
    // Reparenting a widget hides it, hence the explicit show.
    player->view()->show();
    // The picture goes on in the new window (an OpenGL view gets a new GL context there).
    QTRY_VERIFY_WITH_TIMEOUT(toneAt(player->view()->grab().toImage(), 160, 120)
                                 != QLatin1String("black"),
                             kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(reasonsPosted(recorder).size(), 1, kTimeout);
    QCOMPARE(reasonsPosted(recorder), QList<int>{int(Reason::PlaybackEnded)});
    // Locals are destroyed in reverse order, so without this the window, and the view inside it,
    // would go before the player.
    player.reset();
}

void TestMoviePlayer::observerMayDeleteThePlayerWhenItFinishes()
{
    // A raw pointer, because the observer deletes it; watched turns null once that happens.
    auto *player = new MoviePlayer(m_server->url("/clip.mp4"));
    player->view()->show();
    QPointer<MoviePlayer> watched(player);
    QObject observer;
    // The case under test is deleting the player from inside its own finish notification; it
    // passes when the player is gone within the timeout.
    NotificationCenter::defaultCenter().addObserver(
        &observer, MoviePlayerNotification::PlaybackDidFinish,
        [player](const Notification &) { delete player; }, player);
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), kTimeout);
}

BRANTELL_TEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
