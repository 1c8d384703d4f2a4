#pragma once

#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "app/VelMainScreen.h"
#include "app/VelPlaybackServices.h"
#include "app/VelRootScreen.h"
#include "browse/VelChannelPager.h"
#include "browse/VelChannelPagerListener.h"
#include "browse/VelVideoLauncher.h"
#include "cast/VelCastSessionHost.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/TableView.h"
#include "search/VelSearchResultsScreen.h"
#include "service/VelNetworkManagerDelegate.h"

#include <functional>
#include <memory>

class VelCastSessionController;

// What the tablet's and the phone's root screens share, beside their ViewController: the
// channel pager and its load mode, the video launcher, the cast session, the channel-list and
// favorites-list requests with their answers, and the search text and address. A root keeps its
// layout and its own rules, which it gives through the hooks at the end.
class VelRootScreenCore : public VelMainScreen,
                          public VelRootScreen,
                          public VelCastSessionHost,
                          public VelPlaybackServices,
                          public VelYuMeAdViewControllerDelegate,
                          public VelNetworkManagerDelegate,
                          public VelChannelPagerListener,
                          public VelSearchResultsScreen,
                          public TableViewDelegate,
                          public AlertViewDelegate {
public:
    VelLoadMode kLoadController() const override { return m_pager.loadMode(); }
    void setKLoadController(VelLoadMode mode) override { m_pager.setLoadMode(mode); }
    void setLoadControllerToDefault() override { m_pager.setLoadMode(VelLoadMode::Channels); }

    VelChannelPager &pager() { return m_pager; }
    View *mainScreenView() override;
    QString searchURL() const { return m_searchURL; }
    void setSearchURL(const QString &url) override { m_searchURL = url; }
    QString searchFilterText() const { return m_searchFilterText; }
    void setSearchFilterText(const QString &text) override { m_searchFilterText = text; }

    // Playback. The tiles ask for it through VelThumbnailHost, a base of each root's tile
    // delegate, so the roots name these (and kLoadController) again.
    ViewControllerPtr playVideoVC() const { return m_videoLauncher.playVideoVC(); }
    void launchAdViewController() { m_videoLauncher.launchAdViewController(); }
    void didDismissAdViewController(ViewController *adScreen) override;
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override;

    // Casting
    bool isCastConnected() const override;
    bool isPlayingMedia() const override;
    void startCastDeviceDiscoverTimer() override;
    SFCastSessionController *castSessionController() override;
    VelCastSessionController *castSession() const { return m_castSession.get(); }
    View *castSheetParentView() override { return mainScreenView(); }
    void castedVideoDidFinish() override;

    // VelNetworkManagerDelegate: the channel list goes to the root, the favorites list is
    // handled here.
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;
    void didReceiveAdSettings(const AdSettings &settings) override;
    // The "No videos to list for now." alert.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    void pagerShowProgress() override { showProgress(); }
    void pagerHideProgress() override { hideProgress(); }

    // The table's drags and flings pace the pager's downloads.
    void scrollViewWillBeginDragging(ScrollView *) override;
    void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *) override;

protected:
    // screen: the root itself; its video screen comes from the given storyboard identifier.
    VelRootScreenCore(ViewController *screen, VelChannelPager::Form form, const QString &videoStoryboard,
                      const QString &videoIdentifier);
    ~VelRootScreenCore() override;

    void showProgress();
    void hideProgress();
    // False, with nothing sent, when there is no network.
    bool requestChannelList();
    bool requestFavoritesList();
    // A screen of the storyboard over this one; false, with a line in the log, when that part
    // of the application is not there.
    bool presentStoryboardScreen(const QString &storyboard, const QString &identifier,
                                 const std::function<void(ViewController *)> &prepare = {});
    void prepareCastSession(bool ignoreDisconnectedLoadFailure);
    // The root ends the session before its own views go: the session asks for the cast button.
    void endCastSession();

    // The table came to rest after a drag or a fling.
    virtual void tableCameToRest() {}
    // The channel list arrived.
    virtual void channelsArrived(const QVariantList &channels) = 0;
    // A favorites-list request got its answer, whichever way.
    virtual void favoritesListAnswered() {}
    // An empty favorites list arrived while the favorites are shown.
    virtual void emptyFavoritesArrived() = 0;
    // The empty-favorites alert was dismissed: back to the channels.
    virtual void leaveEmptyFavorites() = 0;

    VelChannelPager m_pager;

private:
    ViewController *m_screen;
    VelVideoLauncher m_videoLauncher;
    std::unique_ptr<VelCastSessionController> m_castSession;
    QString m_searchURL;
    QString m_searchFilterText;
    // The session the favorites list was asked for: an answer for an ended one is dropped.
    QString m_favoritesSession;
};
