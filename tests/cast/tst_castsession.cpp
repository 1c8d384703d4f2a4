/*
 * Drives VelCastSessionController end to end against ReceiverFixture's emulated receiver and
 * checks both sides. On the controller side the tests check its state. On the receiver side they
 * check the messages the fixture recorded through messages and sequence. TestHost stands in for
 * the screen that owns the cast button, recording videos it is asked to open and finished
 * playbacks. RecordingAlertPresenter captures alerts, and an observer counts
 * UserExplicitlyClosedMovie notifications. init starts the fixture and writes the settings that
 * makeController reads, and cleanup destroys everything in reverse order. Most tests follow
 * makeController, connectSession and castAndPlay, then provoke a receiver fault.
 */
#include "ReceiverFixture.h"
#include "support/RecordingAlertPresenter.h"

#include "app/VelNotificationNames.h"
#include "cast/VelCastSessionController.h"
#include "platform/cast/AvahiBrowser.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {
// Stored as the receiver application id in init and expected back in the LAUNCH payload.
const QString kAppId = QStringLiteral("1A2B3C4D");

// Records the controller's requests instead of acting on them: launched collects teasers the
// session sheet asks to open, finished counts castedVideoDidFinish calls.
class TestHost : public VelCastSessionHost {
public:
    ViewControllerPtr screen;
    // A QPointer, because the button belongs to the screen's view and the pointer reads as null
    // once that view destroys it.
    QPointer<Button> button;
    int finished = 0;
    RecipeTeaserList launched;

    Button *castButton() override { return button; }
    View *castSheetParentView() override { return screen->view(); }
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override { launched << teaser; }
    void castedVideoDidFinish() override { ++finished; }
};

// Tests that pass another URL change only mVideoURL, so title, author and picture stay those that
// the LOAD metadata check expects.
RecipeTeaser teaser(const QString &video = QStringLiteral("http://127.0.0.1:9/videos/lemon-tart.mp4"))
{
    RecipeTeaser t;
    t.mTitle = QStringLiteral("Lemon tart");
    t.mAuthor = QStringLiteral("Ana Ruiz");
    t.mPictureURL = QStringLiteral("http://127.0.0.1:9/pictures/lemon-tart.jpg");
    t.mVideoURL = video;
    t.mRecipeID = QStringLiteral("4711");
    return t;
}
} // namespace

// The cast session controller against the receiver emulator over TLS on loopback.
class TestCastSession : public QObject {
    Q_OBJECT

    ReceiverFixture fixture;
    std::unique_ptr<Window> window;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<VelCastSessionController> controller;
    std::unique_ptr<RecordingAlertPresenter> alerts;
    std::unique_ptr<QObject> observer;
    // Incremented by the observer registered in init and reset there for each test.
    int closeNotifications = 0;

    // listReceiver writes fixture.entry() to the receiver setting, or an empty string so no
    // receiver is listed. The lambda sets heartbeat, reconnect and request-timeout values on the
    // controller's DeviceManager. prepare is called last, after the settings and tuning are in
    // place.
    void makeController(bool listReceiver = true, int heartbeatMs = 1000, int requestTimeoutMs = 15000)
    {
        Settings::sharedSettings().setValue(SettingKey::CastReceivers, listReceiver ? fixture.entry() : QString());
        controller = std::make_unique<VelCastSessionController>(host.get());
        controller->setDeviceManagerTuning([heartbeatMs, requestTimeoutMs](DeviceManager *manager) {
            manager->setHeartbeatInterval(heartbeatMs);
            manager->setReconnectPolicy(3, 50);
            manager->setRequestTimeout(requestTimeoutMs);
        });
        controller->prepare();
    }

    // The first sheet must list the fixture entry at index 0 and Cancel at index 1. Tapping index
    // 0 connects, and the QTRY waits until the media channel exists.
    void connectSession()
    {
        controller->chooseDevice();
        QVERIFY(controller->shownSheet());
        QCOMPARE(controller->shownSheet()->title(), QStringLiteral("Connect to Device"));
        QCOMPARE(controller->shownSheet()->buttonTitleAtIndex(0), fixture.entry());
        QCOMPARE(controller->shownSheet()->buttonTitleAtIndex(1), QStringLiteral("Cancel"));
        controller->shownSheet()->dismissWithClickedButtonIndex(0);
        QTRY_VERIFY(controller->mediaControlChannel() != nullptr);
        QVERIFY(controller->isCastConnected());
    }

    // Waits through QTRY until the receiver's status reports Playing, since LOAD is answered
    // asynchronously.
    void castAndPlay(const RecipeTeaser &t = teaser())
    {
        controller->castVideo(t);
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Playing));
        QVERIFY(controller->isPlayingMedia());
    }

    // Counts only CONNECTs addressed to ReceiverId, not those to the transport, so it counts
    // connections to the receiver itself; one drop and reconnect brings it from 1 to 2.
    qsizetype receiverConnects() const
    {
        qsizetype n = 0;
        for (const CastEnvelope &m : fixture.messages(CastNamespace::Connection, QStringLiteral("CONNECT")))
            n += m.destinationId == QLatin1String(CastNamespace::ReceiverId);
        return n;
    }

    // The QTRY passes as soon as exactly one alert exists; later assertions on alerts->shown catch
    // any second one.
    void verifyConnectivityAlertOnce()
    {
        QTRY_COMPARE(alerts->shown.size(), 1);
        QCOMPARE(alerts->shown.at(0).spec.message,
                 QStringLiteral("Connectivity issue with Chromecast device. Please try again or reconnect your device."));
    }

private slots:
    void init()
    {
        // The fixture must run before any controller exists, and clearing received keeps messages
        // from earlier tests out of messages and sequence.
        QVERIFY(fixture.start());
        fixture.received.clear();
        Settings::sharedSettings().setValue(SettingKey::CastReceiverAppId, kAppId);
        // Discovery is off here; only deviceSheetConnectsTheReceiverItShowed points it at a bus.
        Settings::sharedSettings().setValue(SettingKey::CastDiscoveryBus, QStringLiteral("none"));
        window = std::make_unique<Window>(QSizeF(1024, 768));
        host = std::make_unique<TestHost>();
        host->screen = ViewController::create<ViewController>();
        window->setRootViewController(host->screen);
        window->makeKeyAndVisible();
        // Added to the screen's view so the controller can hide or show the button that castButton
        // returns.
        host->button = new Button(QRectF(970, 15, 30, 30));
        host->screen->view()->addSubview(host->button);
        alerts = std::make_unique<RecordingAlertPresenter>();
        observer = std::make_unique<QObject>();
        closeNotifications = 0;
        NotificationCenter::defaultCenter().addObserver(observer.get(), QString::fromLatin1(VelNotification::UserExplicitlyClosedMovie),
                                                        [this](const Notification &) { ++closeNotifications; });
    }

    // The controller goes first because it was given host.get() and works on the host's screen and
    // button; resetting those before it would leave it pointing at destroyed objects.
    void cleanup()
    {
        controller.reset();
        observer.reset();
        alerts.reset();
        host.reset();
        window.reset();
        fixture.receiver.reset();
    }

    void withoutReceiversTheButtonStaysHidden()
    {
        // With no receiver listed, the button hides and castVideo alerts at once; QCOMPARE rather
        // than QTRY shows the alert is raised synchronously.
        makeController(false);
        QVERIFY(host->button->isHidden());
        QCOMPARE(controller->getDeviceName(), QString());
        controller->castVideo(teaser());
        QCOMPARE(alerts->shown.size(), 1);
        QCOMPARE(alerts->shown.at(0).spec.title, QStringLiteral("Not Connected"));
        QCOMPARE(alerts->shown.at(0).spec.message, QStringLiteral("Please connect to Cast device"));
        QCOMPARE(alerts->shown.at(0).spec.cancelButtonTitle, QStringLiteral("OK"));
    }

    void sessionSendsTheDocumentedSequence_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("mp4") << "http://127.0.0.1:9/videos/lemon-tart.mp4" << "video/mp4";
        // The row still expects the HLS content type despite the upper-case extension and the
        // query string after it.
        QTest::newRow("hls") << "http://127.0.0.1:9/hls/lemon-tart/index.M3U8?x=1" << "application/x-mpegURL";
    }

    void sessionSendsTheDocumentedSequence()
    {
        QFETCH(QString, video);
        QFETCH(QString, contentType);
        makeController();
        QVERIFY(!host->button->isHidden());
        connectSession();
        castAndPlay(teaser(video));

        // CONNECT to the receiver, LAUNCH, CONNECT to the transport, then LOAD: a media message
        // never precedes the transport connection.
        QCOMPARE(fixture.sequence(), (QStringList{QStringLiteral("connection CONNECT -> receiver-0"),
                                                  QStringLiteral("receiver LAUNCH -> receiver-0"),
                                                  QStringLiteral("connection CONNECT -> transport"),
                                                  QStringLiteral("media LOAD -> transport")}));
        QCOMPARE(fixture.messages(CastNamespace::Receiver, QStringLiteral("LAUNCH")).at(0).payload.value("appId").toString(), kAppId);
        const QJsonObject load = fixture.messages(CastNamespace::Media, QStringLiteral("LOAD")).at(0).payload;
        // The LOAD must carry a BUFFERED stream with the teaser's title as title, author as
        // subtitle and picture as a 480 by 360 image.
        const QJsonObject expectedMedia{
            {"contentId", video},
            {"streamType", "BUFFERED"},
            {"contentType", contentType},
            {"metadata", QJsonObject{{"metadataType", 0},
                                     {"type", 0},
                                     {"title", "Lemon tart"},
                                     {"subtitle", "Ana Ruiz"},
                                     {"images", QJsonArray{QJsonObject{{"url", "http://127.0.0.1:9/pictures/lemon-tart.jpg"},
                                                                       {"width", 480},
                                                                       {"height", 360}}}}}}};
        QCOMPARE(load.value("media").toObject(), expectedMedia);
        QCOMPARE(load.value("autoplay").toBool(), true);
        QCOMPARE(load.value("currentTime").toDouble(), 0.0);
        // 300 seconds is the duration the receiver's status reports, and
        // seekIsClampedToTheDuration relies on it.
        QCOMPARE(controller->streamDuration(), 300.0);
        QCOMPARE(controller->getDeviceName(), fixture.entry());
        QCOMPARE(controller->lastVideoCastedInfo()->mTitle, QStringLiteral("Lemon tart"));
    }

    void controlsBecomeMediaCommands()
    {
        makeController();
        connectSession();
        castAndPlay();
        // Captured once Playing is reported; each later PAUSE, PLAY, SEEK and STOP must carry this
        // same id.
        const qint64 session = controller->mediaControlChannel()->mediaStatus()->mediaSessionId;

        controller->pauseCasting();
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Paused));
        // Paused media still counts as playing media; only the Idle state after STOP clears it.
        QVERIFY(controller->isPlayingMedia());
        controller->playCasting();
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Playing));
        // The value arrives in SEEK as currentTime seconds, and streamPosition must reach 120
        // afterwards.
        controller->setPlaybackPercent(120);
        QTRY_COMPARE(fixture.messages(CastNamespace::Media, QStringLiteral("SEEK")).size(), 1);
        QTRY_VERIFY(controller->streamPosition() >= 120);
        controller->stopCasting();
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Idle));
        // After a user stop, the idle reason is Cancelled rather than Finished, which is why
        // host->finished stays 0.
        QCOMPARE(controller->idleReason(), int(MediaStatus::Cancelled));
        QVERIFY(!controller->isPlayingMedia());
        QVERIFY(controller->isCastConnected()); // stopping leaves the session connected

        for (const char *type : {"PAUSE", "PLAY", "SEEK", "STOP"}) {
            const QList<CastEnvelope> sent = fixture.messages(CastNamespace::Media, QString::fromLatin1(type));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.at(0).payload.value("mediaSessionId").toInteger(), session);
        }
        QCOMPARE(host->finished, 0); // a stop is not an end
    }

    void seekIsClampedToTheDuration_data()
    {
        QTest::addColumn<float>("target");
        QTest::addColumn<double>("sent");
        // With the 300-second duration, 500 is sent as 299 while exactly 300 passes unchanged, so
        // only targets beyond the duration are pulled back.
        QTest::newRow("past the end") << 500.f << 299.0;
        QTest::newRow("inside") << 120.f << 120.0;
        QTest::newRow("at the end") << 300.f << 300.0;
    }

    void seekIsClampedToTheDuration()
    {
        QFETCH(float, target);
        QFETCH(double, sent);
        makeController();
        connectSession();
        controller->castVideo(teaser());
        controller->setPlaybackPercent(target); // duration not known yet: nothing is sent
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Playing));
        // QTRY expects exactly one SEEK in total, which proves the call before Playing sent
        // nothing.
        controller->setPlaybackPercent(target);
        QTRY_COMPARE(fixture.messages(CastNamespace::Media, QStringLiteral("SEEK")).size(), 1);
        QCOMPARE(fixture.messages(CastNamespace::Media, QStringLiteral("SEEK")).at(0).payload.value("currentTime").toDouble(), sent);
    }

    void finishedAdvancesOnce()
    {
        makeController();
        connectSession();
        castAndPlay();
        // A finished status must reach the host exactly once and leave the idle reason Finished.
        fixture.receiver->reportFinished();
        QTRY_COMPARE(host->finished, 1);
        QCOMPARE(controller->idleReason(), int(MediaStatus::Finished));
        fixture.receiver->reportFinished(); // a second finished status, nothing played in between
        RecipeTeaser next = teaser(QStringLiteral("http://127.0.0.1:9/videos/next.mp4"));
        castAndPlay(next); // its status comes after the duplicate on the same stream
        // The duplicate finished status arrived before the next video's status and must not count
        // as another ending.
        QCOMPARE(host->finished, 1);
        fixture.receiver->reportFinished();
        QTRY_COMPARE(host->finished, 2);
        // A video that ends by itself never posts the explicit-close notification.
        QCOMPARE(closeNotifications, 0);
    }

    void badReceiverInput_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("drops");
        // The first three faults damage framing and are expected to drop the connection, matching
        // the Broken rows of the frame reader test; the other three keep it.
        QTest::newRow("garbage") << "garbage" << true;
        QTest::newRow("2 GB frame length") << "huge-frame" << true;
        QTest::newRow("truncated protobuf") << "truncated" << true;
        // A JSON array payload, like the frame test's Skipped row, is dropped without ending the
        // stream.
        QTest::newRow("JSON not an object") << "non-object" << false;
        QTest::newRow("unknown namespace and type") << "unknown" << false;
        QTest::newRow("status of another session") << "foreign-status" << false;
    }

    void badReceiverInput()
    {
        QFETCH(QString, fault);
        QFETCH(bool, drops);
        makeController();
        connectSession();
        castAndPlay();
        QVERIFY(fixture.receiver->injectBadInput(fault));
        if (drops)
            QTRY_COMPARE(receiverConnects(), 2); // dropped, then reconnected
        // Pausing only after reconnecting ends ensures the command travels on the new connection.
        QTRY_VERIFY(controller->isCastConnected() && !controller->deviceManager()->isReconnecting());
        controller->pauseCasting();
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Paused));
        QCOMPARE(receiverConnects(), drops ? 2 : 1);
        // Whether or not the connection dropped, none of these faults may end the video, close it,
        // alert the viewer or hide the button.
        QCOMPARE(host->finished, 0);
        QCOMPARE(closeNotifications, 0);
        QVERIFY(alerts->shown.isEmpty());
        QVERIFY(!host->button->isHidden());
    }

    void receiverVanishes_data()
    {
        QTest::addColumn<bool>("networkDrop");
        QTest::newRow("application closed on the TV") << false;
        QTest::newRow("network drop") << true;
    }

    void receiverVanishes()
    {
        QFETCH(bool, networkDrop);
        makeController();
        connectSession();
        castAndPlay();
        if (networkDrop) {
            // Stopping listening before dropping makes every reconnect attempt fail, so the
            // session ends instead of rejoining.
            fixture.receiver->stopListening();
            fixture.receiver->dropConnections();
        } else {
            fixture.receiver->closeApplication();
        }
        // Either way the controller discards its DeviceManager once the receiver is gone.
        QTRY_VERIFY(controller->deviceManager() == nullptr);
        // Losing the receiver closes the video screen once, with no alert, unlike a failed load.
        QCOMPARE(closeNotifications, 1);
        QVERIFY(!controller->isCastConnected());
        QVERIFY(!controller->selectedDevice());
        QVERIFY(alerts->shown.isEmpty());
        QVERIFY(!host->button->isHidden()); // the receiver is still listed: identified again
        controller->startCastDeviceDiscoverTimer(); // nothing to check without a session
        QVERIFY(controller->isCastDeviceLostTimerActive());
        QCOMPARE(closeNotifications, 1);
    }

    void silentReceiverIsLostAndRejoined()
    {
        // A 400 ms heartbeat makes the three pings awaited below arrive quickly.
        makeController(true, 400);
        connectSession();
        castAndPlay();
        QTRY_VERIFY(fixture.messages(CastNamespace::Heartbeat, QStringLiteral("PING")).size() >= 3);
        QCOMPARE(receiverConnects(), 1); // answered heartbeats keep the connection
        // Once the stream is back, pause at the first moment the session claims to be usable
        // again, as a user would: the command must reach the rejoined application.
        bool paused = false;
        QObject scope;
        // Runs on every message the receiver gets, but acts only after a second CONNECT, i.e. once
        // the controller has rejoined.
        connect(fixture.receiver.get(), &CastReceiver::messageReceived, &scope, [&] {
            if (receiverConnects() < 2)
                return;
            // Heartbeats are answered again once the rejoin starts, so the new connection is not
            // lost as well.
            fixture.receiver->setHeartbeatMuted(false);
            // paused guards against repeat calls, since this runs for each later message too.
            if (!paused && controller->isCastConnected() && !controller->deviceManager()->isReconnecting()) {
                paused = true;
                controller->pauseCasting();
            }
        });
        // Muted only after the hook is connected, so no message of the rejoin can be missed;
        // waiting for paused shows that muting led to a reconnect.
        fixture.receiver->setHeartbeatMuted(true);
        QTRY_VERIFY(paused);
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Paused));
        QCOMPARE(closeNotifications, 0);
    }

    void loadFailureAlertsAndClosesTheVideo()
    {
        makeController();
        connectSession();
        // A refused LOAD shows the connectivity alert, closes the video screen once and keeps the
        // session connected.
        fixture.receiver->failNextLoad();
        controller->castVideo(teaser());
        QTRY_COMPARE(alerts->shown.size(), 1);
        QCOMPARE(alerts->shown.at(0).spec.title, QStringLiteral("Brantell"));
        QCOMPARE(alerts->shown.at(0).spec.message,
                 QStringLiteral("Connectivity issue with Chromecast device. Please try again or reconnect your device."));
        QCOMPARE(closeNotifications, 1);
        QVERIFY(controller->isCastConnected());
        // A second cast must play normally, so the failure did not disable the session.
        castAndPlay(); // the session still works
    }

    // A LOAD whose answer cannot come any more: the viewer is told, the video screen closes,
    // and the next cast is followed again.
    void unansweredLoad_data()
    {
        QTest::addColumn<bool>("dropWhileWaiting");
        QTest::newRow("connection drops while the load waits") << true;
        QTest::newRow("receiver never answers the load") << false;
    }

    void unansweredLoad()
    {
        QFETCH(bool, dropWhileWaiting);
        makeController();
        connectSession();
        // A 300 ms request timeout makes the unanswered LOAD fail quickly; it is restored before
        // the second cast.
        controller->deviceManager()->setRequestTimeout(300);
        QObject scope;
        if (dropWhileWaiting) {
            connect(fixture.receiver.get(), &CastReceiver::messageReceived, &scope, [this](const CastEnvelope &m) {
                // Only the first LOAD triggers the drop, so the cast at the end of the test goes
                // through.
                if (m.type() == QLatin1String("LOAD") && fixture.messages(CastNamespace::Media, QStringLiteral("LOAD")).size() == 1)
                    fixture.receiver->dropConnections();
            });
        } else {
            fixture.receiver->ignoreNextLoad();
        }
        controller->castVideo(teaser());
        verifyConnectivityAlertOnce();
        QCOMPARE(closeNotifications, 1);
        QTRY_VERIFY(controller->isCastConnected() && !controller->deviceManager()->isReconnecting());
        controller->deviceManager()->setRequestTimeout(15000);
        castAndPlay();
        // Neither count changes after the second cast, so the failed LOAD was reported only once.
        QCOMPARE(alerts->shown.size(), 1);
        QCOMPARE(closeNotifications, 1);
    }

    // A pause or seek the receiver refuses, never answers or loses with the connection: the
    // viewer is told, the video screen stays, the controls show what the receiver really does
    // and the same command works next time.
    void failedMediaCommand_data()
    {
        QTest::addColumn<QString>("command");
        // CommandFault picks how the receiver mishandles the command: Ignore leaves it unanswered,
        // Fail refuses it and Drop cuts the connection.
        QTest::addColumn<CastReceiver::CommandFault>("fault");
        for (const char *command : {"PAUSE", "SEEK"}) {
            QTest::addRow("%s unanswered", command) << command << CastReceiver::CommandFault::Ignore;
            QTest::addRow("%s refused", command) << command << CastReceiver::CommandFault::Fail;
            QTest::addRow("%s, connection dropped", command) << command << CastReceiver::CommandFault::Drop;
        }
    }

    void failedMediaCommand()
    {
        QFETCH(QString, command);
        QFETCH(CastReceiver::CommandFault, fault);
        makeController();
        connectSession();
        castAndPlay();
        // Shortened so an ignored command fails within the test's waits.
        controller->deviceManager()->setRequestTimeout(300);
        const auto send = [&] {
            if (command == "PAUSE")
                controller->pauseCasting();
            else
                controller->setPlaybackPercent(120);
        };
        // Only the next command is faulted, so the second send below reaches a receiver that
        // obeys.
        fixture.receiver->faultNextCommand(command, fault);
        send();
        verifyConnectivityAlertOnce();
        // A failed command alerts but leaves the video screen open, unlike a failed LOAD.
        QCOMPARE(closeNotifications, 0);
        QTRY_VERIFY(controller->isCastConnected() && !controller->deviceManager()->isReconnecting());
        // The controls fall back to what the receiver reports: still Playing and still before 120
        // seconds.
        QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Playing));
        QVERIFY(controller->streamPosition() < 120);

        send();
        if (command == "PAUSE")
            QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Paused));
        else
            QTRY_VERIFY(controller->streamPosition() >= 120);
        QTest::qWait(400); // past the command's time limit: no second word
        QCOMPARE(alerts->shown.size(), 1);
        QCOMPARE(closeNotifications, 0);
        // Restores the default timeout for the rest of the session.
        controller->deviceManager()->setRequestTimeout(15000);
    }

    // Cast while the receiver application is still starting: it is loaded once the application
    // runs, or the viewer is told when it never does.
    void castBeforeTheApplicationRuns_data()
    {
        QTest::addColumn<bool>("applicationStarts");
        QTest::newRow("application starts late") << true;
        QTest::newRow("application never starts") << false;
    }

    void castBeforeTheApplicationRuns()
    {
        QFETCH(bool, applicationStarts);
        // When the application never starts, a 300 ms request timeout ends the wait for it
        // quickly.
        makeController(true, 1000, applicationStarts ? 15000 : 300);
        // Held launches leave LAUNCH unanswered, so the session is connected without a media
        // channel.
        fixture.receiver->holdLaunches(true);
        controller->chooseDevice();
        controller->shownSheet()->dismissWithClickedButtonIndex(0);
        QTRY_COMPARE(fixture.messages(CastNamespace::Receiver, QStringLiteral("LAUNCH")).size(), 1);
        QVERIFY(controller->isCastConnected());
        QVERIFY(!controller->mediaControlChannel());
        // Cast before the channel exists; once launches are released it must produce exactly one
        // LOAD.
        controller->castVideo(teaser());
        if (applicationStarts) {
            fixture.receiver->holdLaunches(false);
            QTRY_COMPARE(int(controller->playerState()), int(MediaStatus::Playing));
            QCOMPARE(fixture.messages(CastNamespace::Media, QStringLiteral("LOAD")).size(), 1);
            QVERIFY(alerts->shown.isEmpty());
            QCOMPARE(closeNotifications, 0);
            return;
        }
        // If the application never starts, the viewer gets one alert, the session is dropped, and
        // no LOAD was ever sent.
        verifyConnectivityAlertOnce();
        QCOMPARE(closeNotifications, 1);
        QVERIFY(!controller->isCastConnected());
        QVERIFY(!controller->selectedDevice());
        QVERIFY(!host->button->isHidden());
        QVERIFY(fixture.messages(CastNamespace::Media, QStringLiteral("LOAD")).isEmpty());
    }

    void receiverLostBeforeTheFirstMediaStatus_data()
    {
        QTest::addColumn<bool>("networkDrop");
        QTest::addColumn<int>("alertsShown");
        // Closing the application ends the session without an alert; only a network drop reports
        // the waiting load.
        QTest::newRow("application closed on the TV") << false << 0;
        QTest::newRow("network drop") << true << 1; // the waiting load is reported
    }

    void receiverLostBeforeTheFirstMediaStatus()
    {
        QFETCH(bool, networkDrop);
        QFETCH(int, alertsShown);
        makeController();
        connectSession();
        fixture.receiver->ignoreNextLoad();
        controller->castVideo(teaser());
        QTRY_COMPARE(fixture.messages(CastNamespace::Media, QStringLiteral("LOAD")).size(), 1);
        // The LOAD went unanswered, so the channel exists but has no media status yet.
        QVERIFY(!controller->mediaControlChannel()->mediaStatus());
        if (networkDrop) {
            fixture.receiver->stopListening();
            fixture.receiver->dropConnections();
        } else {
            fixture.receiver->closeApplication();
        }
        QTRY_VERIFY(controller->deviceManager() == nullptr);
        QCOMPARE(closeNotifications, 1);
        QCOMPARE(alerts->shown.size(), alertsShown);
        QVERIFY(!host->button->isHidden());
    }

    // The device sheet answers for the receivers it listed, whatever the scanner learnt since.
    void deviceSheetConnectsTheReceiverItShowed_data()
    {
        QTest::addColumn<int>("tapped");
        QTest::addColumn<bool>("reachesTheFixture");
        QTest::newRow("tapped the receiver that stayed") << 1 << true;
        QTest::newRow("tapped the receiver that left") << 0 << false;
    }

    void deviceSheetConnectsTheReceiverItShowed()
    {
        QFETCH(int, tapped);
        QFETCH(bool, reachesTheFixture);
        // Discovery on a bus nobody serves: the test plays the daemon through the browser's signals.
        Settings::sharedSettings().setValue(SettingKey::CastDiscoveryBus, QStringLiteral("unix:path=/nonexistent/bus"));
        // No receiver comes from settings here; the browser signals below are the only source.
        makeController(false);
        auto *browser = controller->deviceScanner()->findChild<AvahiBrowser *>();
        QVERIFY(browser);
        // Hall TV is announced on port 1, not the fixture's port, so connecting to it cannot reach
        // the fixture.
        emit browser->deviceFound({QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("Hall TV"),
                                   QStringLiteral("127.0.0.1"), 1});
        emit browser->deviceFound({QStringLiteral("fedcba9876543210fedcba9876543210"), QStringLiteral("Kitchen TV"),
                                   QStringLiteral("127.0.0.1"), fixture.receiver->port()});
        controller->chooseDevice();
        ActionSheet *sheet = controller->shownSheet();
        QCOMPARE(sheet->buttonTitleAtIndex(0), QStringLiteral("Hall TV"));
        QCOMPARE(sheet->buttonTitleAtIndex(1), QStringLiteral("Kitchen TV"));
        // The sheet keeps the list it showed, so index 0 still means Hall TV and index 1 still
        // means Kitchen TV after the loss.
        emit browser->deviceLost(QStringLiteral("0123456789abcdef0123456789abcdef"));
        sheet->dismissWithClickedButtonIndex(tapped);
        if (reachesTheFixture) {
            QTRY_VERIFY(controller->mediaControlChannel() != nullptr);
            QCOMPARE(controller->getDeviceName(), QStringLiteral("Kitchen TV"));
        } else {
            QTRY_VERIFY(!controller->selectedDevice()); // the gone receiver refuses: back to the list
            // Tapping the lost receiver yields no selection, and the fixture saw no CONNECT at
            // all.
            QCOMPARE(receiverConnects(), 0);
        }
    }

    void sessionSheet_data()
    {
        QTest::addColumn<bool>("withMedia");
        QTest::newRow("media on the receiver") << true;
        QTest::newRow("no media yet") << false;
    }

    void sessionSheet()
    {
        QFETCH(bool, withMedia);
        makeController();
        connectSession();
        if (withMedia)
            castAndPlay();
        controller->chooseDevice();
        ActionSheet *sheet = controller->shownSheet();
        QVERIFY(sheet);
        // When already connected, choosing a device shows the session sheet instead of the device
        // list.
        QCOMPARE(sheet->title(), QStringLiteral("Casting to %1").arg(fixture.entry()));
        const QStringList expected = withMedia ? QStringList{"Lemon tart", "Disconnect", "Cancel"}
                                               : QStringList{"Disconnect", "Cancel"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(sheet->buttonTitleAtIndex(i), expected.at(i));
        if (withMedia) {
            // The first button opens the last cast video through the host.
            sheet->dismissWithClickedButtonIndex(0);
            QCOMPARE(host->launched.size(), 1);
            QCOMPARE(host->launched.at(0)->mTitle, QStringLiteral("Lemon tart"));
            controller->chooseDevice();
            sheet = controller->shownSheet();
        }
        // Read before Disconnect because STOP must carry this session id, checked below.
        const QString sessionId = controller->deviceManager()->applicationMetadata()->sessionId;
        // The destructive button is Disconnect, which stops the receiver application and ends the
        // session.
        sheet->dismissWithClickedButtonIndex(sheet->destructiveButtonIndex());
        QVERIFY(!controller->isCastConnected());
        QVERIFY(!controller->selectedDevice());
        QTRY_VERIFY(!fixture.receiver->runningApplicationId());
        QCOMPARE(fixture.messages(CastNamespace::Receiver, QStringLiteral("STOP")).at(0).payload.value("sessionId").toString(), sessionId);
        QCOMPARE(host->launched.size(), withMedia ? 1 : 0);
        QVERIFY(!host->button->isHidden());
        // A user disconnect does not post the explicit-close notification.
        QCOMPARE(closeNotifications, 0);
    }

    void deviceLostCheckStopsWhileTheSessionLives()
    {
        makeController();
        connectSession();
        castAndPlay();
        // Started while the session lives, the lost-device check must stop on its own and leave
        // the session connected.
        controller->startCastDeviceDiscoverTimer();
        QVERIFY(controller->isCastDeviceLostTimerActive());
        QTRY_VERIFY(!controller->isCastDeviceLostTimerActive());
        QVERIFY(controller->isCastConnected());
        QCOMPARE(closeNotifications, 0);
    }
};

// QTEST_MAIN gives a full application, which the Window, views and buttons need.
QTEST_MAIN(TestCastSession)
#include "tst_castsession.moc"
