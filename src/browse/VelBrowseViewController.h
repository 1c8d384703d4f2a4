#pragma once

#include "account/VelBaseController.h"
#include "account/VelMainScreen.h"
#include "app/VelRootScreen.h"
#include "browse/VelBrowseSection.h"
#include "browse/VelBrowseSelectionTarget.h"
#include "browse/VelCustomChannelCellDelegate.h"
#include "cast/VelCastSessionHost.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/TableView.h"
#include "search/VelFiltersViewDelegate.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QVariantMap>
#include <memory>

class Label;
class VelCastSessionController;
class VelBrowseView;
class VelQueueOperations;

// The tablet's root screen: the channel tab strip above a table whose sections are the
// selected channel's subcategories, each a sideways row that grows a page of twenty teasers at
// a time. The same table shows search results and favorites in groups of four. Subcategory
// lists and pages are fetched one at a time on a serial download queue. As the application's
// root screen it carries the cast session, whose button sits in the top bar.
class VelBrowseViewController : public VelBaseController,
                                public VelMainScreen,
                                public VelRootScreen,
                                public VelCastSessionHost,
                                public VelCustomChannelCellDelegate,
                                public VelBrowseSelectionTarget,
                                public VelNetworkManagerDelegate,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public AlertViewDelegate,
                                public VelFiltersViewDelegate {
    Q_OBJECT
public:
    static constexpr auto kChannelName = "ChannelName";
    static constexpr auto kChannelURL = "ChannelURL";
    static constexpr auto kChannelTypeArray = "ChannelTypeArray";
    static constexpr qreal kRowHeight = 180;
    static constexpr qreal kHeaderHeight = 44;

    VelBrowseViewController();
    ~VelBrowseViewController() override;

    // Load mode: 1 channels, 2 search results, 3 favorites.
    int kLoadController() const override { return m_kLoadController; }
    void setKLoadController(int mode) override { m_kLoadController = mode; }
    void setLoadControllerToDefault() override { m_kLoadController = 1; }

    QList<QVariantMap> allChannelDetails() const { return m_allChannelDetails; }
    int selectedChannel() const { return m_selectedChannel; }
    VelBrowseSectionList itemsForChannel() const { return m_itemsForChannel; }
    VelBrowseSectionList tempChannelItemsCollection() const { return m_tempChannelItemsCollection; }
    RecipeGroupList allFavoriteDetails() const override { return m_allFavoriteDetails; }
    RecipeGroupList allSearchDetails() const override { return m_allSearchDetails; }
    void setAllSearchDetails(const RecipeGroupList &groups) { m_allSearchDetails = groups; }
    int totalSearchRecipesCount() const { return m_totalSearchRecipesCount; }
    int channelItemsIndex() const { return m_channelItemsIndex; }
    bool didLoadChannels() const { return m_didLoadChannels; }
    QString searchURL() const { return m_searchURL; }
    void setSearchURL(const QString &url) { m_searchURL = url; }
    QString searchFilterText() const { return m_searchFilterText; }
    void setSearchFilterText(const QString &text) { m_searchFilterText = text; }
    bool isFavoriteButtonTapped() const { return m_isFavoriteButtonTapped; }
    void setIsFavoriteButtonTapped(bool tapped) { m_isFavoriteButtonTapped = tapped; }
    ViewControllerPtr playVideoVC() const { return m_playVideoVC; }
    VelQueueOperations &pendingOperations();
    VelBrowseView *browseView() const { return m_browseView; }

    // Selection and redisplay.
    void channelSelectionMade(Label *label) override;
    void updateDetailsOnView() override;
    bool loadDataWithSearchSelection() override;
    void loadDataWithFavoritesSelection() override;
    void searchRequestCompleted(const RecipeTeaserList &results);
    void favoriteRequestCompleted(const RecipeTeaserList &favorites) override;
    void divideRecipesIntoSections();
    QStringList fetchCategoryNames() const;
    void fetchChannelList();
    void showLoginPage();

    // Downloads.
    void loadDataForAllChannels();
    void getChannelItemsForRowWithURL(const QString &url, const IndexPath &indexPath);
    void getCategoryItemsForSectionwithURL(const QString &url, const IndexPath &indexPath);
    void loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath) override;
    void reloadBrowseTableView(const QList<int> &sections);
    void cancelAllOperations();
    void suspendAllOperations();
    void resumeAllOperations();

    // Playback.
    void launchAdViewController() override;
    void didDismissAdViewController(ViewController *adScreen);
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override;

    View *mainScreenView() override { return view(); }
    VelTopBarController *topBarController() const override { return VelBaseController::topBarController(); }

    // Casting.
    bool isCastConnected() const override;
    bool isPlayingMedia() const override;
    void startCastDeviceDiscoverTimer() override;
    SFCastSessionController *castSessionController() const override;
    VelCastSessionController *castSession() const { return m_castSession.get(); }
    Button *castButton() override;
    View *castSheetParentView() override { return view(); }
    void castedVideoDidFinish() override;

    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, int requestType) override;
    void didFailWithMessage(const QString &message, int requestType) override;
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

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void prepareCasting();
    void showProgress();
    void hideProgress();
    void emptySectionsAndReload();
    void setSections(const VelBrowseSectionList &sections);
    void dropFirstChannelListUnlessSelected();
    void requestPagesForUnloadedSubcategories();
    void clearDownloads();
    void handleChannelListAnswer(int row, const QByteArray &body);
    void handlePageAnswer(const IndexPath &indexPath, const ChannelItemPtr &item, const QByteArray &body);
    void showSearchScreen();
    void showFavoritesOrLogin();
    bool isVisibleScreen() const;
    TableView *table() const;
    static VelBrowseSectionList sectionsFromGroups(const RecipeGroupList &groups);
    static int teaserCount(const RecipeGroupList &groups);

    int m_kLoadController = 1;
    QList<QVariantMap> m_allChannelDetails;
    int m_selectedChannel = 0;
    VelBrowseSectionList m_itemsForChannel;
    VelBrowseSectionList m_tempChannelItemsCollection;
    RecipeGroupList m_allFavoriteDetails;
    RecipeGroupList m_allSearchDetails;
    RecipeTeaserList m_newContentAdded;
    int m_totalSearchRecipesCount = 0;
    int m_channelItemsIndex = 0;
    bool m_didLoadChannels = false;
    QString m_searchURL;
    QString m_searchFilterText;
    bool m_isFavoriteButtonTapped = false;
    ViewControllerPtr m_playVideoVC;
    std::unique_ptr<VelQueueOperations> m_pendingOperations;
    VelBrowseView *m_browseView = nullptr;
    std::unique_ptr<VelCastSessionController> m_castSession;
};
