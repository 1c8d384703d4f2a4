#pragma once

#include "account/VelBaseController.h"
#include "app/VelMainScreen.h"
#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "app/VelRootScreen.h"
#include "browse/VelBrowseSection.h"
#include "browse/VelBrowseSectionHeader.h"
#include "browse/VelBrowseSelectionTarget.h"
#include "browse/VelChannelPager.h"
#include "browse/VelChannelPagerListener.h"
#include "browse/VelCustomChannelCellDelegate.h"
#include "app/VelPlaybackServices.h"
#include "browse/VelVideoLauncher.h"
#include "cast/VelCastSessionHost.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/TableView.h"
#include "search/VelFiltersViewDelegate.h"
#include "search/VelSearchResultsScreen.h"
#include "service/VelNetworkManagerDelegate.h"

class Label;
class VelCastSessionController;
class VelBrowseView;

// The tablet's root screen: the channel tab strip above a table whose sections are the
// selected channel's subcategories (kept and paged by its VelChannelPager), each a sideways row
// of teasers. The same table shows search results and favorites in groups of four. As the
// application's root screen it carries the cast session, whose button sits in the top bar.
class VelBrowseViewController : public VelBaseController,
                                public VelMainScreen,
                                public VelRootScreen,
                                public VelCastSessionHost,
                                public VelCustomChannelCellDelegate,
                                public VelBrowseSelectionTarget,
                                public VelNetworkManagerDelegate,
                                public VelChannelPagerListener,
                                public VelPlaybackServices,
                                public VelYuMeAdViewControllerDelegate,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public AlertViewDelegate,
                                public VelFiltersViewDelegate,
                                public VelSearchResultsScreen {
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 180;
    static constexpr qreal kHeaderHeight = VelBrowseSectionHeader::kHeight;

    VelBrowseViewController();
    ~VelBrowseViewController() override;

    VelLoadMode kLoadController() const override { return m_pager.loadMode(); }
    void setKLoadController(VelLoadMode mode) override { m_pager.setLoadMode(mode); }
    void setLoadControllerToDefault() override { m_pager.setLoadMode(VelLoadMode::Channels); }

    VelChannelPager &pager() { return m_pager; }
    VelBrowseSectionList itemsForChannel() const { return m_pager.itemsForChannel(); }
    RecipeGroupList allFavoriteDetails() const override { return m_allFavoriteDetails; }
    RecipeGroupList allSearchDetails() const override { return m_allSearchDetails; }
    void setAllSearchDetails(const RecipeGroupList &groups) { m_allSearchDetails = groups; }
    int totalSearchRecipesCount() const { return m_totalSearchRecipesCount; }
    QString searchURL() const { return m_searchURL; }
    void setSearchURL(const QString &url) override { m_searchURL = url; }
    QString searchFilterText() const { return m_searchFilterText; }
    void setSearchFilterText(const QString &text) override { m_searchFilterText = text; }
    void clearSearchResults() override { m_allSearchDetails.clear(); }
    void scrollSearchResultsToTop() override;
    bool isFavoriteButtonTapped() const { return m_isFavoriteButtonTapped; }
    void setIsFavoriteButtonTapped(bool tapped) { m_isFavoriteButtonTapped = tapped; }
    ViewControllerPtr playVideoVC() const { return m_videoLauncher.playVideoVC(); }
    VelBrowseView *browseView() const { return m_browseView; }

    // Selection and redisplay.
    void channelSelectionMade(Label *label) override;
    void updateDetailsOnView() override;
    bool loadDataWithSearchSelection() override;
    void loadDataWithFavoritesSelection() override;
    void searchRequestCompleted(const RecipeTeaserList &results) override;
    void favoriteRequestCompleted(const RecipeTeaserList &favorites) override;
    void divideRecipesIntoSections(const RecipeTeaserList &added);
    QStringList fetchCategoryNames() const;
    void fetchChannelList();
    void showLoginPage();
    // A row came to rest near its end: its next page.
    void loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath) override;

    // Playback.
    void launchAdViewController() override;
    void didDismissAdViewController(ViewController *adScreen) override;
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override;

    View *mainScreenView() override { return view(); }
    VelTopBarController *topBarController() const override { return VelBaseController::topBarController(); }

    // Casting.
    bool isCastConnected() const override;
    bool isPlayingMedia() const override;
    bool showsFirstRowPictures() const override;
    void startCastDeviceDiscoverTimer() override;
    SFCastSessionController *castSessionController() override;
    VelCastSessionController *castSession() const { return m_castSession.get(); }
    Button *castButton() override;
    View *castSheetParentView() override { return view(); }
    void castedVideoDidFinish() override;

    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didReceiveAdSettings(const AdSettings &settings) override;
    // The empty-favorites alert.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;
    // VelFiltersViewDelegate
    void didDeSelectFilterView(VelFiltersView *view, int filterID) override;
    void didRemoveAllFilters(VelFiltersView *view) override;

    // Table
    int numberOfSectionsInTableView(TableView *) override;
    int numberOfRowsInSection(TableView *, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &indexPath) override;
    std::optional<qreal> heightForRowAtIndexPath(TableView *, const IndexPath &) override { return kRowHeight; }
    std::optional<qreal> heightForHeaderInSection(TableView *, int) override { return kHeaderHeight; }
    View *viewForHeaderInSection(TableView *table, int section) override;
    void scrollViewWillBeginDragging(ScrollView *) override;
    void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *) override;

    // VelChannelPagerListener
    void pagerSectionsReplaced(bool scrollToTop) override;
    void pagerSectionLoaded(int section) override;
    void pagerPageAppended(const IndexPath &indexPath) override;
    void pagerShowProgress() override { showProgress(); }
    void pagerHideProgress() override { hideProgress(); }
    bool pagerScreenVisible() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void prepareCasting();
    void showProgress();
    void hideProgress();
    void showSearchScreen();
    void showFavoritesOrLogin();
    bool isVisibleScreen() const;
    TableView *table() const;

    VelChannelPager m_pager{this};
    RecipeGroupList m_allFavoriteDetails;
    RecipeGroupList m_allSearchDetails;
    int m_totalSearchRecipesCount = 0;
    bool m_didLoadChannels = false;
    bool m_reloadOnAppear = false;
    QString m_searchURL;
    QString m_searchFilterText;
    bool m_isFavoriteButtonTapped = false;
    VelVideoLauncher m_videoLauncher{this, this};
    VelBrowseView *m_browseView = nullptr;
    std::unique_ptr<VelCastSessionController> m_castSession;
};
