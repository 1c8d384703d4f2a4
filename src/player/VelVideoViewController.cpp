#include "player/VelVideoViewController.h"

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFToolbar.h"
#include "player/VelVideoOverlayView.h"

#include "ads/YuMeInterface.h"
#include "app/SFCastSessionController.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "model/JsonText.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkAccess.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "recipe/VelRecipeInfoOverlayView.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"

namespace {
const QRectF kOverlayFrame(0, 0, 1024, 722);
const auto kMainStoryboard = QStringLiteral("MainStoryboard");
const auto kAdScreen = QStringLiteral("YuMeAdViewController");

// The service names videos by web address only; anything else (a local path) is no video.
QUrl videoAddress(const RecipeTeaser &teaser)
{
    const QUrl url(teaser.mVideoURL);
    return NetworkAccess::isWebAddress(url) ? url : QUrl();
}

// False for an empty address, the text forms of a null or missing one, and a non-web address.
bool hasVideo(const RecipeTeaser &teaser)
{
    return !teaser.mVideoURL.isEmpty()
           && !JsonText::isOneOf(teaser.mVideoURL, {JsonText::kNullText, JsonText::kMissingText})
           && !videoAddress(teaser).isEmpty();
}
} // namespace

VelVideoViewController::VelVideoViewController() = default;

VelVideoViewController::~VelVideoViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The controls belong to the player's view once one was made; before that, to this screen.
    if (m_playerControlView && !m_playerControlView->parent())
        delete m_playerControlView;
}

// The video screen and its player are landscape screens; on the phone form the surface turns
// before the controls are laid out.
void VelVideoViewController::loadView()
{
    if (Window *window = Window::keyWindow())
        window->holdLandscape(this);
    ViewController::loadView();
}

void VelVideoViewController::viewDidDisappear(bool)
{
    if (presentedViewController())
        return; // only covered by its player
    if (Window *window = Window::keyWindow())
        window->releaseLandscape(this);
}

void VelVideoViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::transparent);
    // The controls as the storyboard lays them out: over the whole screen.
    m_playerControlView = new SFPlaybackControlView(view()->bounds());
    m_playerControlView->setPlaybackServices(m_services);
}

void VelVideoViewController::viewDidAppear(bool)
{
    if (m_didCloseVideo)
        return;
    // Offline nothing can play: one alert, and the viewer is back where the tap came from.
    if (!VelNetworkManager::checkInternet()) {
        leaveWithoutPlayer();
        return;
    }
    NotificationCenter::defaultCenter().postNotification(VelNotification::VideoScreenDidAppear, this);
    fetchDetailedRecipeInfo();
    playVideo();
    if (!m_moviePlayerController)
        leaveWithoutPlayer(); // playVideo said why
}

// Without a player this full-window screen would show nothing and offer no way out.
void VelVideoViewController::leaveWithoutPlayer()
{
    m_didCloseVideo = true;
    if (m_detailsRequest)
        m_detailsRequest->setDelegate(nullptr);
    ProgressOverlay::hideOverlayForView(view(), false);
    QPointer<VelVideoViewController> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (!self)
            return;
        self->removeMovieControllerFromHiearchy();
        self->dismissViewControllerAnimated(false);
    }, Qt::QueuedConnection);
}

SFCastSessionController *VelVideoViewController::castController() const
{
    return m_services ? m_services->castSessionController() : nullptr;
}

bool VelVideoViewController::isCastConnected() const
{
    SFCastSessionController *cast = castController();
    return cast && cast->isCastConnected();
}

// ---- Starting ------------------------------------------------------------------------------

void VelVideoViewController::playVideo()
{
    if (!VelNetworkManager::checkInternet() || !m_aReciepeTeaser)
        return;
    if (!hasVideo(*m_aReciepeTeaser)) {
        showNoVideoAlert();
        return;
    }
    m_moviePlayerController = ViewController::create<SFPlayerViewController>(
        videoAddress(*m_aReciepeTeaser), m_aReciepeTeaser->mTitle);
    m_moviePlayerController->setPlayControls(m_playerControlView);
    m_moviePlayerController->setPlaybackServices(m_services);
    m_moviePlayerController->setVideoDelegate(this);
    m_moviePlayerController->setShowSubtitle(false);
    m_moviePlayerController->setAReciepeTeaser(m_aReciepeTeaser);
    m_moviePlayerController->setPlaysOnLoad(!isCastConnected());

    NotificationCenter::defaultCenter().addObserver(this, VelNotification::UserExplicitlyClosedMovie,
                                                    [this](const Notification &) { closeTheVideoView(); });
    presentViewController(m_moviePlayerController, false);

    if (isCastConnected()) {
        m_moviePlayerController->deactivatePlayer();
        castController()->castVideo(*m_aReciepeTeaser);
        addTheOverlayForRecipe();
        m_playerControlView->showControls(true, true);
        m_playerControlView->showIndicator(false);
        m_moviePlayerController->updateTimerForCast();
        m_moviePlayerController->updateCastHeaderStatus();
    } else {
        if (MPSubMoviePlayerController *player = m_moviePlayerController->player())
            player->play();
        addTheOverlayForRecipe();
    }
}

void VelVideoViewController::fetchDetailedRecipeInfo()
{
    if (m_detailsRequest)
        m_detailsRequest->setDelegate(nullptr);
    if (!m_aReciepeTeaser || !VelNetworkManager::checkInternet())
        return;
    ProgressOverlay::showOverlayAddedTo(view(), true);
    auto *logger = new VelNetworkManager;
    logger->setDelegate(this);
    logger->appLoggerWithDocID(m_aReciepeTeaser->mNodeID, m_aReciepeTeaser->mType);
    m_detailsRequest = new VelNetworkManager;
    m_detailsRequest->setDelegate(this);
    m_detailsRequest->requestForRecipeDetail(m_aReciepeTeaser->mRecipeID);
}

void VelVideoViewController::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    ProgressOverlay::hideOverlayForView(view(), true);
    if (requestType == VelRequestType::AppLogger) {
        qCDebug(lcPlayer) << "didRecieveDataSuccessfully: usage log answered";
        return;
    }
    if (requestType != VelRequestType::RecipeDetails)
        return;
    m_detailedRecipe = data.value<RecipeDetailPtr>();
    if (VelRecipeInfoOverlayView *panel = VelRecipeInfoOverlayView::existingSharedInstance())
        panel->didRecieveRecipeInformation();
    if (m_aReciepeTeaser)
        VelUsageEvents::trackVideo(QString::fromLatin1(VelUsageEvents::VideoDetails), *m_aReciepeTeaser);
}

void VelVideoViewController::didFailWithMessage(const QString &, VelRequestType)
{
    ProgressOverlay::hideOverlayForView(view(), true);
}

void VelVideoViewController::didFailToConnectWithRequestType(VelRequestType requestType)
{
    didFailWithMessage(QString(), requestType);
}

// ---- Playlist ------------------------------------------------------------------------------

void VelVideoViewController::playListIconSelected()
{
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    const qint32 index = globals.selectedRecipe();
    if (!playlist || index < 0 || index >= playlist->size() || !playlist->at(index))
        return; // nothing to switch to
    m_aReciepeTeaser = playlist->at(index);
    // The title bar names what plays, on both forms.
    if (m_playerControlView)
        m_playerControlView->setVideoTitleName(m_aReciepeTeaser->mTitle);
    // The panel shows (and shares) the new recipe only: empty until its detail arrives.
    m_detailedRecipe.reset();
    if (VelRecipeInfoOverlayView *panel = VelRecipeInfoOverlayView::existingSharedInstance())
        panel->didRecieveRecipeInformation();
    fetchDetailedRecipeInfo();
    if (!m_moviePlayerController)
        return;
    if (!hasVideo(*m_aReciepeTeaser)) {
        // Said as for the first video; the arrows, already set by the step, move on from here.
        stopForTeaserWithoutVideo();
        showNoVideoAlert();
        return;
    }

    if (isCastConnected()) {
        m_moviePlayerController->setIsNextVideoPlaying(true);
        castController()->castVideo(*m_aReciepeTeaser);
    } else if (MPSubMoviePlayerController *player = m_moviePlayerController->player()) {
        player->setContentURL(videoAddress(*m_aReciepeTeaser));
        m_moviePlayerController->setIsNextVideoPlaying(true);
        player->pause();
        player->stop();
    }
    m_moviePlayerController->setAReciepeTeaser(m_aReciepeTeaser);

    if (YuMeInterface::sharedYuMeInterface().validateAdLaunch())
        presentAdScreen();
    else
        updateVideoPlayerOverlayScreen();
}

// The player presents the ad screen over itself; the teaser starts once the ad screen has gone.
void VelVideoViewController::presentAdScreen()
{
    const ViewControllerPtr ad = Storyboard::isRegistered(kMainStoryboard, kAdScreen)
        ? Storyboard::storyboardWithName(kMainStoryboard).instantiateViewControllerWithIdentifier(kAdScreen)
        : nullptr;
    // Without an ad screen, or with the player showing something else, the video starts at once.
    if (!ad || m_moviePlayerController->presentedViewController()) {
        updateVideoPlayerOverlayScreen();
        return;
    }
    ad->setProperty("viewControllerDelegate", QVariant::fromValue<QObject *>(this));
    m_moviePlayerController->presentViewController(ad, false);
}


void VelVideoViewController::showNoVideoAlert()
{
    showAlert(alertTitle(), QStringLiteral("There is no video found to play."), nullptr,
              QStringLiteral("OK"));
}

// The earlier local video stops rather than play on under the new teaser's title.
void VelVideoViewController::stopForTeaserWithoutVideo()
{
    m_moviePlayerController->setAReciepeTeaser(m_aReciepeTeaser);
    if (isCastConnected())
        return;
    if (MPSubMoviePlayerController *player = m_moviePlayerController->player()) {
        m_moviePlayerController->setIsNextVideoPlaying(true);
        player->pause();
        player->stop();
    }
}

void VelVideoViewController::didDismissAdViewController(ViewController *adScreen)
{
    if (adScreen)
        updateVideoPlayerOverlayScreen();
}

void VelVideoViewController::updateVideoPlayerOverlayScreen()
{
    if (!m_moviePlayerController)
        return;
    if (isCastConnected()) {
        castController()->playCasting();
        m_moviePlayerController->updateTimerForCast();
        return;
    }
    if (MPSubMoviePlayerController *player = m_moviePlayerController->player()) {
        player->stop();
        player->prepareToPlay();
        player->play();
    }
    m_moviePlayerController->updateTimer();
}

void VelVideoViewController::nextVideoStream()
{
    if (m_playerControlView)
        if (auto *overlay = qobject_cast<VelVideoOverlayView *>(m_playerControlView->mainOverlay()))
            overlay->playNextVideo();
}

void VelVideoViewController::playNextVideo()
{
    if (m_mainVideoOverlay)
        m_mainVideoOverlay->playNextVideo(nullptr);
}

void VelVideoViewController::playPreviousVideo()
{
    if (m_mainVideoOverlay)
        m_mainVideoOverlay->playPreviousVideo(nullptr);
}

void VelVideoViewController::addTheOverlayForRecipe()
{
    if (!m_playerControlView)
        return;
    if (m_mainVideoOverlay) {
        m_mainVideoOverlay->removeFromSuperview();
        m_mainVideoOverlay->deleteLater();
    }
    m_mainVideoOverlay = new VelVideoOverlayView(kOverlayFrame, this);
    m_playerControlView->addSubview(m_mainVideoOverlay);
    m_playerControlView->setMainOverlay(m_mainVideoOverlay);
    m_mainVideoOverlay->addRecipeOverlayView(nullptr);
    m_mainVideoOverlay->designAllIcons();
    // The overlay reaches up to the top edge; the title bar's done button stays reachable.
    m_playerControlView->bringSubviewToFront(m_playerControlView->titleBar());
}

// ---- Closing -------------------------------------------------------------------------------

void VelVideoViewController::closeTheVideoView()
{
    m_didCloseVideo = true;
    std::shared_ptr<SFPlayerViewController> player = m_moviePlayerController;
    if (player) {
        player->setIsNextVideoPlaying(true);
        if (isCastConnected()) {
            castController()->stopCasting();
        } else {
            player->removeObservers();
            if (MPSubMoviePlayerController *movie = player->player()) {
                movie->setShouldAutoplay(false);
                movie->pause();
                movie->stop();
                movie->setInitialPlaybackTime(-1);
            }
            player->setVideoDelegate(nullptr);
        }
    }
    NotificationCenter::defaultCenter().removeObserver(this, VelNotification::UserExplicitlyClosedMovie);
    if (!player)
        return;
    QPointer<VelVideoViewController> self(this);
    const bool animated = animatesClosing();
    // From this screen, so the player goes with whatever it shows (an ad between two videos);
    // asked of the player, only that would go, and this empty full-window screen would stay
    // over the browse screen, taking its clicks.
    dismissViewControllerAnimated(animated, [self, animated] {
        if (!self)
            return;
        self->removeMovieControllerFromHiearchy();
        self->dismissViewControllerAnimated(animated);
    });
}

void VelVideoViewController::removeMovieControllerFromHiearchy()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_mainVideoOverlay) {
        m_mainVideoOverlay->removeFromSuperview();
        m_mainVideoOverlay->deleteLater();
    }
    m_mainVideoOverlay = nullptr;
    m_moviePlayerController.reset();
    m_playerControlView = nullptr;
    m_aReciepeTeaser.reset();
    VelRecipeInfoOverlayView::resetSharedRecipeInfoOverlayInstance();
}
