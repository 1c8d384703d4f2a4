#pragma once

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFCastPlaybackTarget.h"
#include "player/SFLocalPlaybackTarget.h"
#include "player/SFStreamPositionTracker.h"
#include "player/SFSubtitleHost.h"
#include "platform/ui/Label.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleController.h"
#include "subtitle/SFSubtitleView.h"
#include "player/SFControlledPlayer.h"

#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ViewController.h"
#include "subtitle/SFSubtitleClock.h"

#include <QPointer>
#include <QUrl>

class Label;
class MPSubMoviePlayerController;
class QTimer;
class SFCastSessionController;
class SFPlaybackControlView;
class SFSubtitleController;
class SFSubtitleHost;
class View;
struct Notification;

// The video screen's delegate: told when a video ended by itself.
class SFPlayerVideoDelegate {
public:
    virtual ~SFPlayerVideoDelegate() = default;
    virtual void nextVideoStream() = 0;
};

// The full-screen player for one recipe video: it owns the movie player, feeds the playback
// controls and runs their commands, follows the stream position across seeks that reload a
// live stream, hosts subtitles, and hands every command to its playback target: the movie
// player, or the cast session while one is connected.
class SFPlayerViewController : public ViewController,
                               public SFControlledPlayer,
                               public SFSubtitleClock {
    Q_OBJECT
public:
    static constexpr int kDefaultTargetDuration = SFStreamPositionTracker::kDefaultTargetDuration;
    static constexpr int kAutoHideMs = 5000;

    SFPlayerViewController(const QUrl &url, const QString &titleName);   // initWithContentURL:andTitleName:
    SFPlayerViewController(const QUrl &url, int targetDuration);         // initWithContentURL:targetDuration:
    ~SFPlayerViewController() override;

    SFPlaybackControlView *playControls() const { return m_playControls; }
    void setPlayControls(SFPlaybackControlView *controls) { m_playControls = controls; }
    // The root screen's services (the cast session); may stay null.
    void setPlaybackServices(VelPlaybackServices *services);
    SFPlayerVideoDelegate *videoDelegate() const { return m_videoDelegate.get(); }
    void setVideoDelegate(SFPlayerVideoDelegate *delegate) { m_videoDelegate = delegate; }
    RecipeTeaserPtr aReciepeTeaser() const { return m_aReciepeTeaser; }
    void setAReciepeTeaser(const RecipeTeaserPtr &teaser);
    // The video starts loading as soon as its player exists, while the rest of the screen is
    // still being built.
    void setPlaysOnLoad(bool plays) { m_playsOnLoad = plays; }
    bool isNextVideoPlaying() const { return m_isNextVideoPlaying; }
    void setIsNextVideoPlaying(bool value) { m_isNextVideoPlaying = value; }
    MPSubMoviePlayerController *player() const { return m_player; }
    QUrl movieURL() const { return m_movieURL; }
    int targetDuration() const { return m_streamPosition.targetDuration(); }
    void setTargetDuration(int seconds) { m_streamPosition.setTargetDuration(seconds); }
    bool showControls() const { return m_showControls; }
    void setShowControls(bool show) { m_showControls = show; }
    bool showSubtitle() const { return isShowSubtitle(); }
    QString videoTitleName() const { return m_videoTitleName; }
    Label *castConnectedStatus() const { return m_castConnectedStatus; }
    int scaleMode() const { return int(m_scaleMode); }
    bool isProgressTimerRunning() const;

    // SFControlledPlayer
    void playedBySender(QObject *sender) override;
    void stoppedBySender(QObject *sender) override;
    void pausedBySender(QObject *sender) override;
    void scaledBySender(QObject *sender) override;
    void seekTo(double seconds, QObject *sender) override;
    bool answersSetVolume() const override { return true; }
    void setVolume(float level, QObject *sender) override;

    // Subtitles: the host loads them, runs their menu and places them over the video.
    void loadSubtitleFromURL(const QUrl &url, const QString &language);
    bool isShowSubtitle() const;
    void setShowSubtitle(bool show);
    void didSelectSubtitleAtIndex(int index);
    double currentPlayTime() const override;
    SFSubtitleHost *subtitleHost() const { return m_subtitleHost; }
    SFSubtitleController *subtitleController() const { return m_subtitleHost->subtitleController(); }

    // Hooks for the cast session and the video screen.
    void deactivatePlayer();
    void updateTimer();
    void updateTimerForCast();
    void updateInterfaceFromCast();
    void updateCastHeaderStatus();
    void removeObservers();
    double currentStreamPlaybackTime() const;
    void seekToStreamPosition(double seconds);

    // Stream bookkeeping, read by tests and diagnostics.
    double offsetBySeek() const { return m_streamPosition.offsetBySeek(); }
    double lastStart() const { return m_streamPosition.lastStart(); }
    bool needSeek() const { return m_streamPosition.needSeek(); }
    bool needNewStart() const { return m_streamPosition.needNewStart(); }

    void syncControlViewProgress();
    void turnOffOverlayView();
    void videoTapHandler();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void createPlayer();
    void createPlaybackControlView();
    void createCastHeader();
    void showPlayControl(bool show, bool animated);
    bool tapShouldReceiveTouch(View *touched) const;
    void startControlTimer(void (SFPlayerViewController::*tick)());
    void startProgressTimerIfStopped();
    void stopProgressTimer();
    SFCastSessionController *castController() const;
    bool isCastConnected() const;
    SFPlaybackTarget &playbackTarget();

    void durationAvailable(const Notification &);
    void loadStateDidChange(const Notification &);
    void playbackDidFinish(const Notification &notification);
    void playbackStateDidChange(const Notification &);
    void readyForDisplay(const Notification &);
    void sourceTypeIsVideoActive(const Notification &);
    void volumeChanged(const Notification &notification);

    QPointer<Label> m_castConnectedStatus;
    double m_castDuration = -1; // the receiver's duration last passed to the controls
    SFSubtitleHost *m_subtitleHost; // a child of this controller
    QPointer<MPSubMoviePlayerController> m_player;
    QPointer<SFPlaybackControlView> m_playControls;
    QPointer<QTimer> m_updateControlTimer;
    QPointer<View> m_overlayView;
    QPointer<View> m_movieView;
    QUrl m_movieURL;
    bool m_playsOnLoad = false;
    MoviePlayer::ScalingMode m_scaleMode = MoviePlayer::ScalingMode::None;
    QString m_videoTitleName;
    SFStreamPositionTracker m_streamPosition;
    SFLocalPlaybackTarget m_localTarget{*this};
    SFCastPlaybackTarget m_castTarget{[this] { return castController(); }};
    VelPlaybackServices *m_services = nullptr;
    bool m_showControls = false;
    bool m_isNextVideoPlaying = false;
    DelegatePtr<SFPlayerVideoDelegate> m_videoDelegate;
    RecipeTeaserPtr m_aReciepeTeaser;
};
