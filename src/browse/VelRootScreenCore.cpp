/*
 * Implements what both root screens share. It forwards playback to the video launcher, owns the
 * cast session it creates and drops on request, and sends channel-list and favorites-list requests
 * with itself as the network delegate. It also turns the table's scroll events into pager calls
 * and the tableCameToRest hook. Channel lists go straight to the root's channelsArrived. Favorites
 * answers are handled here, then passed to the root through favoritesListAnswered,
 * favoriteRequestCompleted, emptyFavoritesArrived and, after the empty-list alert,
 * leaveEmptyFavorites.
 */
#include "browse/VelRootScreenCore.h"

#include "app/VelAppDelegate.h"
#include "app/VelAppGlobals.h"
#include "cast/VelCastSessionController.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "service/VelFavoritesStore.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "service/VelUserDefaultsKeys.h"

// m_screen is the root itself, so progress overlays and presented screens go onto the root's own
// view.
VelRootScreenCore::VelRootScreenCore(ViewController *screen, VelChannelPager::Form form,
                                     const QString &videoStoryboard, const QString &videoIdentifier)
    : m_pager(this, nullptr, form), m_screen(screen), m_videoLauncher(screen, this, videoStoryboard, videoIdentifier)
{
}

VelRootScreenCore::~VelRootScreenCore() = default;

View *VelRootScreenCore::mainScreenView()
{
    return m_screen->view();
}

void VelRootScreenCore::showProgress()
{
    ProgressOverlay::showOverlayAddedTo(m_screen->view(), true);
}

void VelRootScreenCore::hideProgress()
{
    // view() would load the view, so an answer that arrives before the view has loaded leaves it
    // unloaded.
    if (m_screen->isViewLoaded())
        ProgressOverlay::hideOverlayForView(m_screen->view(), true);
}

bool VelRootScreenCore::requestChannelList()
{
    if (!VelNetworkManager::checkInternet())
        return false;
    // Each request gets a fresh manager with this core as its delegate; the core keeps no pointer
    // to it. Unlike favorites, the channel list shows no progress overlay.
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForChannelCategories();
    return true;
}

bool VelRootScreenCore::requestFavoritesList()
{
    if (!VelNetworkManager::checkInternet())
        return false;
    showProgress();
    // The session id is recorded at send time so that didRecieveDataSuccessfully can drop a list
    // that belongs to a session which has since changed.
    m_favoritesSession = UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID);
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForFavList();
    return true;
}

void VelRootScreenCore::scrollViewWillBeginDragging(ScrollView *)
{
    m_pager.tableDragStarted();
}

void VelRootScreenCore::scrollViewDidEndDragging(ScrollView *, bool willDecelerate)
{
    m_pager.tableDragEnded(willDecelerate);
    // Let go without a fling, the table is at rest already.
    if (!willDecelerate)
        tableCameToRest();
}

void VelRootScreenCore::scrollViewDidEndDecelerating(ScrollView *)
{
    // The end of a fling counts as rest too, so rest is reported both after a release without a
    // fling and after a fling stops.
    m_pager.tableDecelerationEnded();
    tableCameToRest();
}

bool VelRootScreenCore::presentStoryboardScreen(const QString &storyboard, const QString &identifier,
                                                const std::function<void(ViewController *)> &prepare)
{
    if (!Storyboard::isRegistered(storyboard, identifier)) {
        qCInfo(lcBrowse) << "no screen" << identifier << "to open";
        return false;
    }
    const ViewControllerPtr screen = Storyboard::storyboardWithName(storyboard).instantiateViewControllerWithIdentifier(identifier);
    if (!screen)
        return false;
    // prepare runs on the new screen before it is presented, so it can set what the screen needs
    // first.
    if (prepare)
        prepare(screen.get());
    m_screen->presentViewController(screen, true);
    return true;
}

// ---- Playback and casting --------------------------------------------------------------------

void VelRootScreenCore::didDismissAdViewController(ViewController *adScreen)
{
    m_videoLauncher.didDismissAdViewController(adScreen);
}

void VelRootScreenCore::launchRecipeVideoController(const RecipeTeaserPtr &teaser)
{
    m_videoLauncher.launchRecipeVideoController(teaser);
}

void VelRootScreenCore::prepareCastSession(bool ignoreDisconnectedLoadFailure)
{
    // The new session is built first; assigning it destroys any earlier one before prepare runs.
    m_castSession = std::make_unique<VelCastSessionController>(this, ignoreDisconnectedLoadFailure);
    m_castSession->prepare();
}

void VelRootScreenCore::endCastSession()
{
    m_castSession.reset();
}

bool VelRootScreenCore::isCastConnected() const
{
    // With no session, both isCastConnected and isPlayingMedia are false.
    return m_castSession && m_castSession->isCastConnected();
}

bool VelRootScreenCore::isPlayingMedia() const
{
    return m_castSession && m_castSession->isPlayingMedia();
}

void VelRootScreenCore::startCastDeviceDiscoverTimer()
{
    if (m_castSession)
        m_castSession->startCastDeviceDiscoverTimer();
}

SFCastSessionController *VelRootScreenCore::castSessionController()
{
    return m_castSession.get();
}

void VelRootScreenCore::castedVideoDidFinish()
{
    // nextVideoStream is called by name through the meta-object system; with no video screen,
    // nothing happens.
    if (const ViewControllerPtr video = playVideoVC())
        QMetaObject::invokeMethod(video.get(), "nextVideoStream");
}

// ---- Request answers -------------------------------------------------------------------------

void VelRootScreenCore::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    if (requestType == VelRequestType::ChannelCategories) {
        channelsArrived(data.toList());
        return;
    }
    if (requestType != VelRequestType::FavoriteList)
        return;
    // The overlay is hidden and the root informed before the session check, so even a dropped
    // answer clears the progress.
    hideProgress();
    favoritesListAnswered();
    if (m_favoritesSession != UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID)) {
        qCInfo(lcBrowse) << "favorites of an ended session dropped";
        return;
    }
    const RecipeTeaserList favorites = data.value<RecipeTeaserList>();
    // A non-empty list empties the shared favorites store before favoriteRequestCompleted gets the
    // list. An empty list clears nothing and matters only in favorites mode, where this core, as
    // the alert's delegate, hears the dismissal.
    if (!favorites.isEmpty()) {
        VelFavoritesStore::sharedStore().clear();
        favoriteRequestCompleted(favorites);
    } else if (m_pager.loadMode() == VelLoadMode::Favorites) {
        emptyFavoritesArrived();
        showAlert(alertTitle(), QStringLiteral("No videos to list for now."), this, QStringLiteral("Ok"));
    }
}

void VelRootScreenCore::didFailWithMessage(const QString &, VelRequestType requestType)
{
    // Progress is hidden for every request type, but only a favorites request informs the root.
    // This alert has no delegate, so dismissing it does not leave favorites.
    hideProgress();
    if (requestType != VelRequestType::FavoriteList)
        return;
    favoritesListAnswered();
    // The viewer asked for the favorites page and would see nothing without a word.
    if (m_pager.loadMode() == VelLoadMode::Favorites)
        showAlert(alertTitle(), QStringLiteral("Unable to connect Server!"), nullptr, QStringLiteral("OK"));
}

void VelRootScreenCore::didFailToConnectWithRequestType(VelRequestType requestType)
{
    hideProgress();
    if (requestType != VelRequestType::FavoriteList)
        return;
    favoritesListAnswered();
    if (m_pager.loadMode() == VelLoadMode::Favorites)
        showAlert(alertTitle(), QStringLiteral("Please check your internet connectivity and try again"), nullptr,
                  QStringLiteral("Alright!"));
}

void VelRootScreenCore::didReceiveAdSettings(const AdSettings &settings)
{
    VelAppDelegate::takeAdSettings(settings);
}

void VelRootScreenCore::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    // Favorites are left only for button 0, while still in favorites mode, and with the global
    // favorites list null or empty; if favorites arrived in the meantime, the view stays put.
    if (buttonIndex != 0 || m_pager.loadMode() != VelLoadMode::Favorites || (favorites && !favorites->isEmpty()))
        return;
    // The mode is switched before leaveEmptyFavorites runs, so the root already sees channel mode.
    m_pager.setLoadMode(VelLoadMode::Channels);
    leaveEmptyFavorites();
}
