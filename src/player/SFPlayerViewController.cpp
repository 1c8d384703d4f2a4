/*
 * Runs a full-screen video player for one recipe video and routes every control command to
 * whichever playback target is active. viewDidLoad builds the screen in a fixed order: the movie
 * player, then the subtitle overlay, then the playback controls, then a cast status label. After
 * that, the movie player's notifications drive the controls. A single one-second timer keeps the
 * progress in sync, reading either from the local player or, while casting, from the cast session.
 * Play, pause, stop and seek go to the cast session while one is connected, and to the local movie
 * player otherwise.
 */
#include "player/SFPlayerViewController.h"

#include "app/VelStyle.h"
#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFPlaytime.h"
#include "player/SFToolbar.h"

#include "app/SFCastSessionController.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerNotifications.h"
#include "platform/media/SystemVolume.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QTimer>
#include <QVBoxLayout>


namespace {
// Both createCastHeader and createPlayer branch on this to apply the phone-only layout and
// scaling.
bool isPhone()
{
    return Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Phone;
}

// The movie player's notifications this controller follows, each for its own player only.
const char *const kPlayerNotifications[] = {
    MoviePlayerNotification::DurationAvailable,
    MoviePlayerNotification::LoadStateDidChange,
    MoviePlayerNotification::PlaybackDidFinish,
    MoviePlayerNotification::PlaybackStateDidChange,
    MoviePlayerNotification::SourceTypeAvailable,
    MoviePlayerNotification::IsAirPlayVideoActiveDidChange,
    MoviePlayerNotification::ReadyForDisplayDidChange,
    MoviePlayerNotification::SystemVolumeDidChange,
};
} // namespace

SFPlayerViewController::SFPlayerViewController(const QUrl &url, const QString &titleName)
    : m_subtitleHost(new SFSubtitleHost(this, this)), m_movieURL(url), m_videoTitleName(titleName)
{
}

// The target duration goes to the stream position tracker, which uses it for its stream
// bookkeeping; the title stays empty.
SFPlayerViewController::SFPlayerViewController(const QUrl &url, int targetDuration)
    : m_subtitleHost(new SFSubtitleHost(this, this)), m_movieURL(url)
{
    setTargetDuration(targetDuration);
}

// The subtitle host gets the same services, so the subtitles can also follow the cast session.
void SFPlayerViewController::setPlaybackServices(VelPlaybackServices *services)
{
    m_services = services;
    m_subtitleHost->setPlaybackServices(services);
}

// The subtitle host gets the recipe as well as this controller.
void SFPlayerViewController::setAReciepeTeaser(const RecipeTeaserPtr &teaser)
{
    m_aReciepeTeaser = teaser;
    m_subtitleHost->setRecipe(teaser);
}

// Observers are removed before the player is deleted, so no notification from it can reach a
// half-destroyed controller; the timer is stopped so no tick can fire afterwards.
SFPlayerViewController::~SFPlayerViewController()
{
    qCDebug(lcPlayer) << "Dealloc SFPlayerViewController";
    removeObservers();
    stopProgressTimer();
    delete m_player;
    delete m_subtitleHost;
}

// ---- View set-up ---------------------------------------------------------------------------

void SFPlayerViewController::viewDidLoad()
{
    // The subtitles' container over the video, on the phone as on the tablet.
    m_overlayView = new View(view()->bounds());
    // Autoresizing lets the overlay follow the screen's size; turning off interaction lets taps
    // pass through it to the controls beneath.
    m_overlayView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_overlayView->setUserInteractionEnabled(false);
    view()->setBackgroundColor(Qt::black);
    // The player's movie view is added before the overlay, so the subtitles stack above the video
    // and the controls stack above both.
    createPlayer();
    view()->addSubview(m_overlayView);
    createPlaybackControlView();
    // This advances the scaling mode one step from what createPlayer chose, so the first mode
    // shown is the next one in the cycle; nothing happens when there is no player.
    scaledBySender(nullptr);
    createCastHeader();
    // The stream position tracker starts with no offset and no pending seek.
    m_streamPosition.reset();

    if (m_playControls) {
        // Toggles the controls on each tap; the gesture is attached only when a control view was
        // set before the view loaded.
        auto *tap = new TapGestureRecognizer([this](TapGestureRecognizer *recognizer) {
            videoTapHandler();
            // A double click also toggles full screen; its first click's toggle of the
            // controls is undone by the second.
            auto *window = qobject_cast<Window *>(view()->QWidget::window());
            // tapsInARow counts the clicks in a burst, so a double click toggles the controls
            // twice (no visible change) and switches full screen once.
            if (window && recognizer->tapsInARow() == 2)
                window->toggleFullScreen();
        });
        // A tap that lands on a control or on the top or title bar is left to that item and does
        // not toggle the controls.
        tap->setShouldReceiveTouch(
            [this](TapGestureRecognizer *, View *touched) { return tapShouldReceiveTouch(touched); });
        m_playControls->addGestureRecognizer(tap);
    }
    // The subtitle host can only place its output once the overlay, the screen view and the
    // controls all exist, which is why these calls come last.
    m_subtitleHost->setOutputViewContainer(m_overlayView);
    m_subtitleHost->setScreenView(view());
    m_subtitleHost->setPlayControls(m_playControls);
}

void SFPlayerViewController::createPlayer()
{
    // With an invalid or empty URL no player is created, and every method that needs m_player
    // checks it for null.
    if (!m_movieURL.isValid() || m_movieURL.isEmpty())
        return;
    m_player = new MPSubMoviePlayerController(m_movieURL, this);

    auto firstScale = MoviePlayer::ScalingMode::None;
    // The tall phone's screen (its long side 568 points, whichever way the surface is turned).
    const QSizeF screen = view()->bounds().size();
    // For example, a 320×568 or 568×320 surface counts as the tall phone and starts in aspect-fill
    // on a translucent white background; any other size starts with ScalingMode::None.
    if (isPhone() && qMax(screen.width(), screen.height()) == 568) {
        firstScale = MoviePlayer::ScalingMode::AspectFill;
        view()->setBackgroundColor(QColor(255, 255, 255, int(0.2 * 255)));
    }
    m_scaleMode = firstScale;

    m_movieView = new View(view()->bounds());
    m_movieView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The layout has zero margins, so the player's widget fills the movie view and resizes along
    // with it.
    auto *layout = new QVBoxLayout(m_movieView);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_player->view())
        layout->addWidget(m_player->view());
    // Playback waits for an explicit play, whether that is m_playsOnLoad below or a control
    // command.
    m_player->setShouldAutoplay(false);
    view()->addSubview(m_movieView);

    // Each observer is tied to m_player as its sender, so the notifications of other players are
    // ignored; the one exception is the system volume observer, which takes every sender.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    using N = const Notification &;
    center.addObserver(this, MoviePlayerNotification::DurationAvailable,
                       [this](N n) { durationAvailable(n); }, m_player);
    center.addObserver(this, MoviePlayerNotification::LoadStateDidChange,
                       [this](N n) { loadStateDidChange(n); }, m_player);
    center.addObserver(this, MoviePlayerNotification::PlaybackDidFinish,
                       [this](N n) { playbackDidFinish(n); }, m_player);
    center.addObserver(this, MoviePlayerNotification::PlaybackStateDidChange,
                       [this](N n) { playbackStateDidChange(n); }, m_player);
    // The source-type notification is observed with an empty handler.
    center.addObserver(this, MoviePlayerNotification::SourceTypeAvailable, [](N) {}, m_player);
    center.addObserver(this, MoviePlayerNotification::IsAirPlayVideoActiveDidChange,
                       [this](N n) { sourceTypeIsVideoActive(n); }, m_player);
    center.addObserver(this, MoviePlayerNotification::ReadyForDisplayDidChange,
                       [this](N n) { readyForDisplay(n); }, m_player);
    center.addObserver(this, MoviePlayerNotification::SystemVolumeDidChange,
                       [this](N n) { volumeChanged(n); });
    // Playback starts here, before the controls exist, so the load can overlap with building the
    // rest of the screen.
    if (m_playsOnLoad)
        m_player->play();
}

void SFPlayerViewController::removeObservers()
{
    qCDebug(lcPlayer) << "Remove observers.";
    // Removes the observers by name, using the same list createPlayer subscribes to, including the
    // system volume notification.
    for (const char *name : kPlayerNotifications)
        NotificationCenter::defaultCenter().removeObserver(this, name);
}

void SFPlayerViewController::createPlaybackControlView()
{
    // Without a control view set beforehand, the screen has no controls, and all later calls on
    // m_playControls are skipped.
    if (!m_playControls)
        return;
    // Hands the controls this controller as their player, so their buttons and sliders call back
    // into the command methods below.
    m_playControls->setPlayer(this);
    m_playControls->setFrame(view()->bounds());
    m_playControls->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(m_playControls);
    m_playControls->setVideoTitleName(m_videoTitleName);
    m_playControls->setTitleBarItems();
    // The AirPlay item is offered only when a player exists and allows AirPlay.
    if (m_player)
        m_playControls->setTopBarItemsWithAirplay(m_player->allowsAirPlay());
    // Focus on the controls lets their keyboard shortcuts work straight away.
    m_playControls->setFocus();
}

void SFPlayerViewController::createCastHeader()
{
    m_castConnectedStatus = new Label(QRectF(170, 7, 250, 35));
    m_castConnectedStatus->setBackgroundColor(Qt::transparent);
    m_castConnectedStatus->setTextColor(QColor::fromRgbF(0.788f, 0.702f, 0.082f));
    m_castConnectedStatus->setNumberOfLines(1);
    m_castConnectedStatus->setTextAlignment(Label::Alignment::Left);
    m_castConnectedStatus->setFont(VelStyle::boldFont(18));
    // This text is a placeholder until updateCastHeaderStatus puts in the device name and shows
    // the label.
    m_castConnectedStatus->setText(QStringLiteral("Playing on chrome cast device."));
    m_castConnectedStatus->setHidden(true);
    // On the phone the label is centred across the width, 70 points from the top, instead of
    // sitting at the fixed tablet frame.
    if (isPhone()) {
        m_castConnectedStatus->setTextAlignment(Label::Alignment::Center);
        m_castConnectedStatus->setCenter(QPointF(view()->bounds().width() / 2, 70));
    }
    view()->addSubview(m_castConnectedStatus);
}

// The player is a landscape screen; on the phone form the surface turns for it, before the
// controls are laid out.
void SFPlayerViewController::loadView()
{
    // Landscape is held before the base view loads, so the first layout already uses the landscape
    // size.
    if (Window *window = Window::keyWindow())
        window->holdLandscape(this);
    ViewController::loadView();
}

void SFPlayerViewController::viewWillAppear(bool)
{
    if (auto *window = qobject_cast<Window *>(view()->window()))
        window->holdLandscape(this);
}

void SFPlayerViewController::viewDidDisappear(bool)
{
    // A presented controller covering this one does not release landscape, because the player is
    // still underneath it.
    if (presentedViewController())
        return; // only covered (an ad): still the landscape screen underneath
    // Gone from the window by now, when it was dismissed.
    auto *window = qobject_cast<Window *>(view()->window());
    // The key window is the fallback when the view has already left its window, so the hold taken
    // in loadView or viewWillAppear is still released.
    if (Window *held = window ? window : Window::keyWindow())
        held->releaseLandscape(this);
}

void SFPlayerViewController::viewDidAppear(bool)
{
    if (m_playControls)
        m_playControls->setFocus();
    // The controls are re-synced to the receiver's duration, since the local player's
    // notifications say nothing about a cast stream.
    if (isCastConnected() && m_playControls)
        m_playControls->syncToDuration(castController()->streamDuration());
}

// ---- Progress and stream position ----------------------------------------------------------

bool SFPlayerViewController::isProgressTimerRunning() const
{
    // The QPointer turns null once the timer is destroyed, so a timer that has been deleted reads
    // as not running.
    return m_updateControlTimer && m_updateControlTimer->isActive();
}

void SFPlayerViewController::startProgressTimerIfStopped()
{
    // Calling this more than once does not restart or duplicate a running timer.
    if (!isProgressTimerRunning())
        updateTimer();
}

void SFPlayerViewController::stopProgressTimer()
{
    // deleteLater instead of delete; the member is cleared at once, so isProgressTimerRunning
    // reads false immediately.
    if (m_updateControlTimer) {
        m_updateControlTimer->stop();
        m_updateControlTimer->deleteLater();
    }
    m_updateControlTimer = nullptr;
}

void SFPlayerViewController::updateTimer()
{
    startControlTimer(&SFPlayerViewController::syncControlViewProgress);
}

void SFPlayerViewController::startControlTimer(void (SFPlayerViewController::*tick)())
{
    // One timer at a time: starting either kind replaces the other.
    stopProgressTimer();
    m_updateControlTimer = new QTimer(this);
    // Ticks once a second, whichever tick method was passed in.
    m_updateControlTimer->setInterval(1000);
    connect(m_updateControlTimer, &QTimer::timeout, this, tick);
    m_updateControlTimer->start();
}

void SFPlayerViewController::syncControlViewProgress()
{
    if (!m_player || !m_playControls)
        return;
    // The controls update while the player reports Playing, or while its rate is nonzero and no
    // stream seek is in progress; a paused player leaves the shown time alone.
    const bool playing = m_player->playbackState() == MoviePlayer::PlaybackState::Playing;
    const bool moving = m_player->currentPlaybackRate() != 0 && !m_streamPosition.isSeeking();
    if (playing || moving)
        m_playControls->syncToCurrentPlaytime(currentPlayTime());
}

double SFPlayerViewController::currentPlayTime() const
{
    // While casting, the subtitles on this screen follow the receiver.
    if (!m_player)
        return isCastConnected() ? castController()->streamPosition() : 0;
    // Only file and streaming sources have a usable time; any other source type reports 0.
    switch (m_player->movieSourceType()) {
    case MoviePlayer::SourceType::File:
        return m_player->currentPlaybackTime();
    case MoviePlayer::SourceType::Streaming:
        return currentStreamPlaybackTime();
    default:
        return 0;
    }
}

double SFPlayerViewController::currentStreamPlaybackTime() const
{
    // The tracker turns the player's raw time into a position in the whole stream, using its
    // recorded offset; with no player it works from 0.
    return m_streamPosition.position(m_player ? m_player->currentPlaybackTime() : 0);
}

void SFPlayerViewController::seekToStreamPosition(double seconds)
{
    // The tracker returns the start of the segment it will actually load, which can come before
    // the requested time; both are logged.
    const double segmentStart = m_streamPosition.seekTo(seconds);
    qCDebug(lcPlayer).noquote() << "Scrub to:" << SFPlaytime::stringForPlaytime(seconds)
                                  << "but will seek to pos:" << SFPlaytime::stringForPlaytime(segmentStart);
    if (!m_player)
        return;
    // Setting the same content URL reloads the stream; durationAvailable then applies any seek the
    // tracker still holds.
    m_player->setContentURL(m_player->contentURL());
    m_player->play();
}

void SFPlayerViewController::durationAvailable(const Notification &)
{
    if (!m_player)
        return;
    // Tells the tracker that the current URL has loaded, before asking whether a seek is still
    // pending.
    m_streamPosition.contentLoaded(m_player->contentURL());
    // While a seek is pending, the duration is held back so the controls do not show the reloaded
    // segment's length.
    if (!m_streamPosition.needSeek() && m_playControls)
        m_playControls->syncToDuration(m_player->duration());
    if (m_player->movieSourceType() != MoviePlayer::SourceType::Streaming)
        return;
    // takePendingSeek hands back the target at most once, and only for streaming sources; a file
    // never reaches this point.
    if (const std::optional<double> target = m_streamPosition.takePendingSeek())
        m_player->setCurrentPlaybackTime(*target);
}

void SFPlayerViewController::loadStateDidChange(const Notification &)
{
    if (!m_player)
        return;
    // The load state is a bit mask; the controls get it whole, while the check below tests the
    // playthrough-OK bit.
    const int state = int(m_player->loadState());
    if (m_playControls)
        m_playControls->syncToLoadState(state);
    qCDebug(lcPlayer, "Movie loadstate: %d", state);
    // Logging happens only for a stream that can play through and for which the tracker accepts a
    // new start counted from the current playback time.
    if (m_player->movieSourceType() != MoviePlayer::SourceType::Streaming
        || !(state & MoviePlayer::LoadStatePlaythroughOK) || !m_streamPosition.startCounting(m_player->currentPlaybackTime()))
        return;
    const double start = m_streamPosition.lastStart();
    qCDebug(lcPlayer) << "Update need new start";
    qCDebug(lcPlayer).noquote() << QString::asprintf("New start: %.3f know as:", start)
                                  << SFPlaytime::stringForPlaytime(start);
    qCDebug(lcPlayer).noquote() << "Offset:" << SFPlaytime::stringForPlaytime(m_streamPosition.offsetBySeek());
    qCDebug(lcPlayer).noquote() << "Currentplayback:"
                                  << SFPlaytime::stringForPlaytime(m_player->currentPlaybackTime());
    qCDebug(lcPlayer).noquote() << "Stream time:" << SFPlaytime::stringForPlaytime(currentStreamPlaybackTime());
}

// ---- Commands ------------------------------------------------------------------------------

SFCastSessionController *SFPlayerViewController::castController() const
{
    return m_services ? m_services->castSessionController() : nullptr;
}

bool SFPlayerViewController::isCastConnected() const
{
    SFCastSessionController *cast = castController();
    return cast && cast->isCastConnected();
}

SFPlaybackTarget &SFPlayerViewController::playbackTarget()
{
    // The connection is checked on every command, so a session that connects or drops mid-video
    // redirects the very next command.
    if (isCastConnected())
        return m_castTarget;
    return m_localTarget;
}

void SFPlayerViewController::seekTo(double seconds, QObject *)
{
    qCDebug(lcPlayer, "timePos = %f", seconds);
    playbackTarget().seek(seconds);
}

void SFPlayerViewController::playedBySender(QObject *)
{
    playbackTarget().play();
}

void SFPlayerViewController::pausedBySender(QObject *)
{
    playbackTarget().pause();
}

void SFPlayerViewController::stoppedBySender(QObject *)
{
    // The closing notification is posted only when the target reports that something was actually
    // stopped.
    if (playbackTarget().stop())
        NotificationCenter::defaultCenter().postNotification(VelNotification::UserExplicitlyClosedMovie);
}

void SFPlayerViewController::scaledBySender(QObject *)
{
    if (!m_player)
        return;
    using Mode = MoviePlayer::ScalingMode;
    // Cycles the scaling mode one step at a time, wrapping from Fill back to None.
    m_scaleMode = m_scaleMode == Mode::Fill ? Mode::None : Mode(int(m_scaleMode) + 1); // None, fit, fill, stretch
    m_player->setScalingMode(m_scaleMode);
}

void SFPlayerViewController::setVolume(float level, QObject *)
{
    // Levels are clamped before they reach the system, so 1.3 becomes 1.0 and -0.2 becomes 0.
    SystemVolume::instance().setLevel(qBound(0.0f, level, 1.0f));
}

void SFPlayerViewController::volumeChanged(const Notification &notification)
{
    // A notification without user info, or without a volume value, leaves the slider as it is.
    if (!m_playControls || !notification.userInfo)
        return;
    const QVariant level = notification.userInfo->value(MoviePlayerUserInfoKey::AudioVolume);
    if (level.isValid())
        m_playControls->syncToVolume(level.toFloat());
}

// ---- Playback state and end ----------------------------------------------------------------

void SFPlayerViewController::playbackStateDidChange(const Notification &)
{
    if (!m_player)
        return;
    const MoviePlayer::PlaybackState state = m_player->playbackState();
    if (m_playControls)
        m_playControls->syncToPlaybackState(int(state));
    // Each time playback enters Playing, the countdown restarts: earlier delayed calls on this
    // controller are cancelled, and the controls hide after kAutoHideMs, which is 5000 ms.
    if (state == MoviePlayer::PlaybackState::Playing) {
        DelayedCall::cancelPreviousPerformRequests(this);
        DelayedCall::perform(this, kAutoHideMs, [this] { turnOffOverlayView(); });
    }
}

void SFPlayerViewController::readyForDisplay(const Notification &)
{
    if (!m_player)
        return;
    if (m_playControls)
        m_playControls->syncToDisplayReady(m_player->readyForDisplay());
    // The progress timer starts here rather than at load time, so the time shown tracks a picture
    // that is actually on screen.
    startProgressTimerIfStopped();
    // Subtitles start following the clock from the same moment.
    m_subtitleHost->start();
}

void SFPlayerViewController::turnOffOverlayView()
{
    if (m_playControls)
        m_playControls->showControls(false, true);
}

void SFPlayerViewController::playbackDidFinish(const Notification &notification)
{
    qCDebug(lcPlayer) << "playbackDidFinish";
    // When the next video is already set to play, the finish of the old one is not treated as an
    // end or an error; the flag covers one finish only, as it is cleared below.
    if (!m_isNextVideoPlaying) {
        // A missing user info or finish reason becomes -1, which matches neither case below.
        const int reason = notification.userInfo
                               ? notification.userInfo->value(MoviePlayerUserInfoKey::FinishReason, -1).toInt()
                               : -1;
        // Only a natural end asks the delegate for the next video; a finish by the user or an
        // error does not.
        if (reason == int(MoviePlayer::FinishReason::PlaybackEnded) && m_videoDelegate)
            m_videoDelegate->nextVideoStream();
        // A refused certificate, a missing or broken clip: say so instead of a silent stop.
        if (reason == int(MoviePlayer::FinishReason::PlaybackError))
            showAlert(alertTitle(), QStringLiteral("This video cannot be played."),
                      nullptr, QStringLiteral("OK"));
        qCDebug(lcPlayer, "%s reason = %d", "playbackDidFinish", reason);
    }
    m_isNextVideoPlaying = false;
    stopProgressTimer();
    m_subtitleHost->stop();
}

void SFPlayerViewController::sourceTypeIsVideoActive(const Notification &)
{
    qCDebug(lcPlayer).noquote() << (m_aReciepeTeaser ? m_aReciepeTeaser->mParentCategoryName : QString())
                                  << "airplaymode";
    // Tracked only while AirPlay video is active and a recipe is set; the log line is written
    // either way.
    if (m_player && m_player->isAirPlayVideoActive() && m_aReciepeTeaser)
        VelUsageEvents::trackVideoAtAppleTv(*m_aReciepeTeaser);
}

// ---- Controls visibility -------------------------------------------------------------------

void SFPlayerViewController::videoTapHandler()
{
    if (m_playControls)
        showPlayControl(!m_playControls->isShowControls(), true);
}

void SFPlayerViewController::showPlayControl(bool show, bool animated)
{
    m_playControls->showControls(show, animated);
}

bool SFPlayerViewController::tapShouldReceiveTouch(View *touched) const
{
    // Walks from the touched view up through its ancestors, so a touch inside a button's label
    // still counts as a touch on the button.
    for (View *v = touched; v; v = v->superview()) {
        if (qobject_cast<Control *>(v))
            return false;
        if (m_playControls && (v == m_playControls->topBar() || v == m_playControls->titleBar()))
            return false;
    }
    return true;
}

// ---- Cast hooks ----------------------------------------------------------------------------

void SFPlayerViewController::deactivatePlayer()
{
    // Dropped without stopping: the receiver has taken over.
    if (m_player) {
        // Removes all of this controller's observers, including the system volume one, so the
        // player being dropped can no longer drive the controls.
        NotificationCenter::defaultCenter().removeObserver(this);
        m_player->deleteLater();
    }
    m_player = nullptr;
}

void SFPlayerViewController::updateTimerForCast()
{
    // This replaces the local progress timer, because startControlTimer keeps one timer at a time.
    startControlTimer(&SFPlayerViewController::updateInterfaceFromCast);
    m_subtitleHost->start();
}

void SFPlayerViewController::updateInterfaceFromCast()
{
    SFCastSessionController *cast = castController();
    if (!cast || !m_playControls)
        return;
    // Stats are refreshed first, so the position, duration and state read below are from this
    // tick.
    cast->updateStatsFromDevice();
    // A receiver's position is extrapolated while it plays and is seldom exactly 0, so a
    // duration that changed (a new video on the receiver) is passed on as well.
    if (cast->streamPosition() == 0 || cast->streamDuration() != m_castDuration) {
        // m_castDuration starts at -1, so the first tick always passes the duration on; for
        // example, a receiver reporting 300 differs from -1 and gets synced, and later ticks
        // resend it only when it changes or the position is 0.
        m_castDuration = cast->streamDuration();
        m_playControls->syncToDuration(m_castDuration);
    }
    // With no duration known yet, the slider's position is not moved.
    if (cast->streamDuration() > 0) {
        m_playControls->syncToCurrentPlaytime(cast->streamPosition());
        qCDebug(lcPlayer, isPhone() ? "%s categoryController.streamPosition = %f"
                                      : "%s browseController.streamPosition = %f",
                "updateInterfaceFromCast", cast->streamPosition());
    }
    // The button shown follows the receiver's state; any state not listed leaves the buttons as
    // they are.
    switch (cast->playerState()) {
    case SFCastPlayerState::Paused:
    case SFCastPlayerState::Idle:
        m_playControls->showPlayButton();
        break;
    case SFCastPlayerState::Playing:
    case SFCastPlayerState::Buffering:
        m_playControls->showPauseButton();
        break;
    default:
        break;
    }
}

void SFPlayerViewController::updateCastHeaderStatus()
{
    SFCastSessionController *cast = castController();
    if (!cast || !m_castConnectedStatus)
        return;
    // The label shows the device name and becomes visible; nothing here hides it again.
    m_castConnectedStatus->setText(QStringLiteral("Playing on %1 cast device.").arg(cast->getDeviceName()));
    m_castConnectedStatus->setHidden(false);
}

// ---- Subtitles -----------------------------------------------------------------------------

void SFPlayerViewController::loadSubtitleFromURL(const QUrl &url, const QString &language)
{
    m_subtitleHost->loadSubtitleFromURL(url, language);
}

bool SFPlayerViewController::isShowSubtitle() const
{
    return m_subtitleHost->isShowSubtitle();
}

void SFPlayerViewController::setShowSubtitle(bool show)
{
    m_subtitleHost->setShowSubtitle(show);
}

void SFPlayerViewController::didSelectSubtitleAtIndex(int index)
{
    m_subtitleHost->didSelectSubtitleAtIndex(index);
}
