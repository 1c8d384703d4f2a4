#pragma once

#include "player/SFPlaybackControlView.h"
#include "player/VelVideoOverlayView.h"
#include "player/SFPlayerViewController.h"

#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "model/ModelTypes.h"
#include "platform/ui/ViewController.h"
#include "app/VelPlaybackServices.h"
#include "recipe/VelRecipeInfoHost.h"
#include "recipe/VelThumbnailHost.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QPointer>

class SFCastSessionController;
class VelNetworkManager;
class SFPlaybackControlView;
class VelVideoOverlayView;
struct Notification;

// The tablet video screen: presented by the browse screen for a tapped teaser, it presents the
// player over itself, keeps the viewer in the playlist held by the application globals, puts
// the ad policy in front of every playlist step and tears everything down when playback is
// closed. It shows nothing itself.
class VelVideoViewController : public ViewController,
                               public VelNetworkManagerDelegate,
                               public VelThumbnailHost,
                               public VelRecipeInfoHost,
                               public SFPlayerVideoDelegate,
                               public VelYuMeAdViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(RecipeTeaserPtr aReciepeTeaser READ aReciepeTeaser WRITE setAReciepeTeaser)
    Q_PROPERTY(QObject *delegate READ delegate WRITE setDelegate)
    Q_PROPERTY(VelPlaybackServices *playbackServices READ playbackServices WRITE setPlaybackServices)
public:
    VelVideoViewController();
    ~VelVideoViewController() override;

    RecipeTeaserPtr aReciepeTeaser() const override { return m_aReciepeTeaser; }
    void setAReciepeTeaser(const RecipeTeaserPtr &teaser) { m_aReciepeTeaser = teaser; }
    RecipeDetailPtr detailedRecipe() const override { return m_detailedRecipe; }
    // VelRecipeInfoHost: the player presents the tweet sheet.
    ViewController *sheetPresenter() const override { return m_moviePlayerController.get(); }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    // The root screen's services, handed on to the player and its controls.
    VelPlaybackServices *playbackServices() const { return m_services; }
    void setPlaybackServices(VelPlaybackServices *services) { m_services = services; }
    SFPlaybackControlView *playerControlView() const { return m_playerControlView; }
    std::shared_ptr<SFPlayerViewController> moviePlayerController() const { return m_moviePlayerController; }
    bool didCloseVideo() const { return m_didCloseVideo; }

    void playVideo();
    void fetchDetailedRecipeInfo();
    Q_INVOKABLE virtual void playListIconSelected();
    void updateVideoPlayerOverlayScreen();
    Q_INVOKABLE void nextVideoStream() override;
    void closeTheVideoView();
    void removeMovieControllerFromHiearchy();
    virtual void addTheOverlayForRecipe();
    VelVideoOverlayView *fetchMainOverlayView() const { return m_mainVideoOverlay; }
    // VelYuMeAdViewControllerDelegate: the ad screen has gone; a non-null screen starts the
    // current teaser.
    void didDismissAdViewController(ViewController *adScreen) override;

    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;

    // VelThumbnailHost: the playlist strip's tiles.
    bool isPresentingPlayer() const override { return m_moviePlayerController != nullptr; }
    void playNextVideo() override;
    void playPreviousVideo() override;

    bool shouldAutorotate() const { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Whether the player and this screen go away animated when playback is closed.
    virtual bool animatesClosing() const { return true; }

private:
    void presentAdScreen();
    SFCastSessionController *castController() const;
    bool isCastConnected() const;
    static void showNoVideoAlert();
    void stopForTeaserWithoutVideo();
    void leaveWithoutPlayer();

    bool m_didCloseVideo = false;
    QPointer<VelVideoOverlayView> m_mainVideoOverlay;
    VelPlaybackServices *m_services = nullptr;
    RecipeTeaserPtr m_aReciepeTeaser;
    RecipeDetailPtr m_detailedRecipe;
    QPointer<QObject> m_delegate;
    QPointer<SFPlaybackControlView> m_playerControlView;
    std::shared_ptr<SFPlayerViewController> m_moviePlayerController;
    // The detail request of the teaser shown; an earlier one's answer is not this teaser's.
    QPointer<VelNetworkManager> m_detailsRequest;
};
