#pragma once

#include "player/SFControlledPlayer.h"

#include "app/VelPlaybackServices.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class ActivityIndicator;
class Button;
class Label;
class Popover;
class SFControlledPlayer;
class SFToolbar;
class Slider;

// The on-screen controls over the movie: a top bar (play/pause, times, progress, skips, scale,
// volume), a title bar (title, subtitles, done), a busy indicator and the previous/next arrows
// the tablet overlay uses. It shows what the player feeds it and sends the viewer's commands to
// the player. Keys: space plays or pauses, left/right skip 10 s, Escape is the done button; any
// key brings hidden controls back.
class SFPlaybackControlView : public View {
    Q_OBJECT
public:
    static constexpr int kElapsedTag = 200;
    static constexpr int kRemainingTag = 300;
    static constexpr int kRouteTag = 400;
    static constexpr int kTitleLabelTag = 2000;
    static constexpr int kDoneTag = 3000;
    static constexpr double kSkipSeconds = 10.0;

    explicit SFPlaybackControlView(const QRectF &frame = QRectF(0, 0, 1024, 768),
                                   QWidget *parent = nullptr);
    ~SFPlaybackControlView() override;

    SFControlledPlayer *player() const { return m_player.get(); }
    // The root screen's services (the phone asks it for the cast session); may stay null.
    void setPlaybackServices(VelPlaybackServices *services) { m_services = services; }
    void setPlayer(SFControlledPlayer *player) { m_player = player; }

    void setVideoTitleName(const QString &title);
    void setTitleBarItems();
    void setTopBarItemsWithAirplay(bool airplay);
    void showControls(bool show, bool animated);
    bool isShowControls() const { return m_showControls; }
    void hideAllControls();
    void showIndicator(bool show);
    void showPlayButton();
    void showPauseButton();

    void syncToDuration(double duration);
    void syncToCurrentPlaytime(double seconds);
    void syncToLoadState(int loadState);
    void syncToPlaybackState(int playbackState);
    void syncToDisplayReady(bool ready);
    void syncToVolume(float level);

    ViewControllerPtr subtitleMenu() const { return m_subtitleMenu; }
    void setSubtitleMenu(const ViewControllerPtr &menu) { m_subtitleMenu = menu; }
    void dismissSubtitleMenu();

    SFToolbar *topBar() const { return m_topBar; }
    SFToolbar *bottomBar() const { return m_bottomBar; }
    SFToolbar *titleBar() const { return m_titleBar; }
    Button *leftArrowButton() const { return m_leftArrowButton; }
    Button *rightArrowButton() const { return m_rightArrowButton; }
    // Without an overlay that steps the playlist the arrows have no use and stay hidden.
    void setShowsPlaylistArrows(bool shows);
    View *mainOverlay() const { return m_mainOverlay; }
    void setMainOverlay(View *overlay) { m_mainOverlay = overlay; }

    // What the views show, for the screens and tests that read them.
    double presentDuration() const { return m_presentDuration; }
    Slider *progressSlider() const { return m_progressSlider; }
    Slider *volumeSlider() const { return m_volumeSlider; }
    Label *currentPlayTimeLabel() const { return m_currentPlayTime; }
    Label *currentLeftTimeLabel() const { return m_currentLeftTime; }
    Label *titleLabel() const { return m_titleLabel; }
    ActivityIndicator *loadingIndicator() const { return m_loadingIndicator; }
    Button *playBarButton() const { return m_playBarButton; }
    Button *pauseBarButton() const { return m_pauseBarButton; }
    Button *subtitleBarButton() const { return m_subtitleBarButton; }
    Button *doneButton() const { return m_doneBtn; }
    bool isScrubbing() const { return m_isScrubing; }
    Popover *subtitlePopover() const { return m_subtitlePopover; }

    // Actions of the laid-out controls.
    void donePressed(QObject *sender);
    void scalePressed(QObject *sender);
    void backward30Pressed(QObject *sender);
    void forward30Pressed(QObject *sender);
    void playPressed(QObject *sender);
    void pausePressed(QObject *sender);
    void startSrubing(QObject *sender);
    void srubberMoved(QObject *sender);
    void finishScrubing(QObject *sender);
    void volStartChange(QObject *sender);
    void volumeValueChanged(QObject *sender);
    void volFinishChange(QObject *sender);
    void subtitleClick(View *sender);

    void layoutSubviews() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBars();
    Button *barButton(const QString &image, const QString &title, qreal width);
    Label *timeLabel(int tag);
    void replaceFirstTopBarItem(View *item);
    void keepFocusOffHiddenControls();
    void setVolumeFromKeyboard(float level);
    void pressButtonNamed(const QString &name);
    QList<View *> fadingViews() const;

    double m_presentDuration = 0;
    Slider *m_progressSlider = nullptr;
    Slider *m_volumeSlider = nullptr;
    QPointer<Label> m_currentPlayTime;
    QPointer<Label> m_currentLeftTime;
    ActivityIndicator *m_loadingIndicator = nullptr;
    SFToolbar *m_topBar = nullptr;
    SFToolbar *m_bottomBar = nullptr;
    SFToolbar *m_titleBar = nullptr;
    Button *m_playBarButton = nullptr;
    Button *m_pauseBarButton = nullptr;
    Button *m_subtitleBarButton = nullptr;
    Button *m_doneBtn = nullptr;
    Label *m_titleLabel = nullptr;
    bool m_isScrubing = false;
    bool m_showControls = true;
    bool m_isVolScrubing = false;
    float m_volumeBeforeMute = 1;
    QPointer<Popover> m_subtitlePopover;
    QPointer<View> m_mainOverlay;
    Button *m_leftArrowButton = nullptr;
    Button *m_rightArrowButton = nullptr;
    bool m_showsPlaylistArrows = true;
    DelegatePtr<SFControlledPlayer> m_player;
    ViewControllerPtr m_subtitleMenu;
    VelPlaybackServices *m_services = nullptr;
};
