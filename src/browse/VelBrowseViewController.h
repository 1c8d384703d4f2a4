/*
 * Declares the tablet root screen controller, which combines the shared root-screen behaviour of
 * VelRootScreenCore with the table data source, filter delegate and selection-target roles.
 * Tile-host and load-mode calls are passed straight through to VelRootScreenCore. Channel sections
 * come from m_pager, while the search and favorite groups are held in this class and handed out by
 * value. Table geometry is fixed: every row and every header gets one constant height, whatever
 * its index path.
 */
#pragma once

#include "account/VelBaseController.h"
#include "browse/VelBrowseSection.h"
#include "browse/VelBrowseSectionHeader.h"
#include "browse/VelBrowseSelectionTarget.h"
#include "browse/VelCustomChannelCellDelegate.h"
#include "browse/VelRootScreenCore.h"
#include "platform/ui/TableView.h"
#include "search/VelFiltersViewDelegate.h"

class Label;
class VelBrowseView;

// The tablet's root screen: the channel tab strip above a table whose sections are the
// selected channel's subcategories (kept and paged by its VelChannelPager), each a sideways row
// of teasers. The same table shows search results and favorites in groups of four. As the
// application's root screen it carries the cast session, whose button sits in the top bar.
class VelBrowseViewController : public VelBaseController,
                                public VelRootScreenCore,
                                public VelCustomChannelCellDelegate,
                                public VelBrowseSelectionTarget,
                                public TableViewDataSource,
                                public VelFiltersViewDelegate {
    Q_OBJECT
public:
    // This row height is returned for every index path. The header height is taken from
    // VelBrowseSectionHeader, so the table's header slot and the header view share one value.
    static constexpr qreal kRowHeight = 180;
    static constexpr qreal kHeaderHeight = VelBrowseSectionHeader::kHeight;

    VelBrowseViewController();
    ~VelBrowseViewController() override;

    // As the tiles' VelThumbnailHost.
    VelLoadMode kLoadController() const override { return VelRootScreenCore::kLoadController(); }
    // Each of these overrides only forwards to VelRootScreenCore, so the tiles and the selection
    // target see the core's load mode and launch behaviour.
    void launchAdViewController() override { VelRootScreenCore::launchAdViewController(); }
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override
    {
        VelRootScreenCore::launchRecipeVideoController(teaser);
    }
    // VelBrowseSelectionTarget asks for it too.
    void setLoadControllerToDefault() override { VelRootScreenCore::setLoadControllerToDefault(); }
    // Returns a copy of the pager's sections list.
    VelBrowseSectionList itemsForChannel() const { return m_pager.itemsForChannel(); }
    RecipeGroupList allFavoriteDetails() const override { return m_allFavoriteDetails; }
    RecipeGroupList allSearchDetails() const override { return m_allSearchDetails; }
    // Replaces the search groups wholesale and leaves m_totalSearchRecipesCount untouched.
    void setAllSearchDetails(const RecipeGroupList &groups) { m_allSearchDetails = groups; }
    int totalSearchRecipesCount() const { return m_totalSearchRecipesCount; }
    // Only the groups are emptied. The total count and m_isFavoriteButtonTapped keep their values.
    void clearSearchResults() override { m_allSearchDetails.clear(); }
    void scrollSearchResultsToTop() override;
    bool isFavoriteButtonTapped() const { return m_isFavoriteButtonTapped; }
    void setIsFavoriteButtonTapped(bool tapped) { m_isFavoriteButtonTapped = tapped; }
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

    VelTopBarController *topBarController() const override { return VelBaseController::topBarController(); }
    bool showsFirstRowPictures() const override;
    Button *castButton() override;

    // VelFiltersViewDelegate
    void didDeSelectFilterView(VelFiltersView *view, int filterID) override;
    void didRemoveAllFilters(VelFiltersView *view) override;

    // Table
    int numberOfSectionsInTableView(TableView *) override;
    int numberOfRowsInSection(TableView *, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &indexPath) override;
    // Rows and headers ignore their index and use the fixed constants above.
    std::optional<qreal> heightForRowAtIndexPath(TableView *, const IndexPath &) override { return kRowHeight; }
    std::optional<qreal> heightForHeaderInSection(TableView *, int) override { return kHeaderHeight; }
    View *viewForHeaderInSection(TableView *table, int section) override;

    // VelChannelPagerListener
    void pagerSectionsReplaced(bool scrollToTop) override;
    void pagerSectionLoaded(int section) override;
    void pagerPageAppended(const IndexPath &indexPath) override;
    bool pagerScreenVisible() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void channelsArrived(const QVariantList &channels) override;
    void emptyFavoritesArrived() override;
    void leaveEmptyFavorites() override;

private:
    void prepareCasting();
    void showSearchScreen();
    void showFavoritesOrLogin();
    bool isVisibleScreen() const;
    TableView *table() const;

    // These are the group lists returned by allFavoriteDetails and allSearchDetails.
    RecipeGroupList m_allFavoriteDetails;
    RecipeGroupList m_allSearchDetails;
    // Starts at zero and is not reset by clearSearchResults.
    int m_totalSearchRecipesCount = 0;
    bool m_didLoadChannels = false;
    bool m_reloadOnAppear = false;
    bool m_isFavoriteButtonTapped = false;
    // Null until set. browseView() returns whatever is stored, so callers must allow for null.
    VelBrowseView *m_browseView = nullptr;
};
