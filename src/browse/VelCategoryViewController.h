#pragma once

#include "app/VelMainScreen.h"
#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "app/VelRootScreen.h"
#include "browse/VelChannelPager.h"
#include "browse/VelChannelPagerListener.h"
#include "browse/VelMenuViewDelegate.h"
#include "app/VelPlaybackServices.h"
#include "browse/VelVideoLauncher.h"
#include "cast/VelCastSessionHost.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/TableView.h"
#include "recipe/VelCategoryImageViewDelegate.h"
#include "recipe/VelOtherInfoDelegate.h"
#include "recipe/VelPhoneRootScreen.h"
#include "search/VelCategorySearchDelegate.h"
#include "search/VelSearchResultsScreen.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QPointer>
#include <optional>

class Button;
class ImageView;
class Label;
class VelCastSessionController;
class VelMenuViewController;

// The phone's root screen: a circular strip of pages (the channels, then "Favorites" and
// "Search"), a caption banner naming what is shown, and a table of one tile per teaser of one
// subcategory, growing by a page of twenty as the viewer scrolls on. The channel's
// subcategories are chosen in the side menu. As the root screen it carries the cast session.
class VelCategoryViewController : public ViewController,
                                  public VelMainScreen,
                                  public VelRootScreen,
                                  public VelCastSessionHost,
                                  public VelPlaybackServices,
                                  public VelCategoryImageViewDelegate,
                                  public VelMenuViewDelegate,
                                  public VelNetworkManagerDelegate,
                                  public VelChannelPagerListener,
                                  public VelYuMeAdViewControllerDelegate,
                                  public VelSearchResultsScreen,
                                  public VelPhoneRootScreen,
                                  public VelOtherInfoDelegate,
                                  public VelCategorySearchDelegate,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public AlertViewDelegate,
                                  public CircularPageStripDelegate {
    Q_OBJECT
    Q_PROPERTY(bool isSearchButtonClicked READ isSearchButtonClicked WRITE setIsSearchButtonClicked)
    Q_PROPERTY(RecipeDetailPtr recipeDetails READ getRecipeDetails WRITE setRecipeDetails)
public:
    static constexpr qreal kRowHeight = 232;
    // Ten rows down the table the next page is asked for.
    static constexpr qreal kLoadMoreOffset = 2320;
    static constexpr qreal kCaptionMaxWidth = 269;
    static constexpr qreal kCaptionWideWidth = 279;
    static constexpr int kPageButtonTag = 1123;

    VelCategoryViewController();
    ~VelCategoryViewController() override;

    // Load mode
    VelLoadMode kLoadController() const override { return m_pager.loadMode(); }
    void setKLoadController(VelLoadMode mode) override { m_pager.setLoadMode(mode); }
    void setLoadController(VelLoadMode mode) override { m_pager.setLoadMode(mode); }
    void setLoadControllerToDefault() override { m_pager.setLoadMode(VelLoadMode::Channels); }

    VelChannelPager &pager() { return m_pager; }
    QList<QVariantMap> categoryListArray() const { return m_pager.allChannelDetails(); }
    int selectedCategory() const { return m_selectedCategory; }
    int subCategoryIndex() const { return m_subCategoryIndex; }
    RecipeTeaserListPtr selectedSubCategoryDetails() const { return m_selectedSubCategoryDetails; }
    RecipeTeaserListPtr imageListingArray() const { return m_imageListingArray; }
    bool isLazyLoading() const { return m_isLazyLoading; }
    bool isMenuOpened() const { return m_isMenuOpened; }
    bool isSearchButtonClicked() const { return m_isSearchButtonClicked; }
    void setIsSearchButtonClicked(bool clicked) override { m_isSearchButtonClicked = clicked; }
    RecipeDetailPtr getRecipeDetails() const override { return m_recipeDetails; }
    void setRecipeDetails(const RecipeDetailPtr &details) override { m_recipeDetails = details; }
    QString searchURL() const { return m_searchURL; }
    QString searchFilterText() const { return m_searchFilterText; }
    ViewControllerPtr playVideoVC() const { return m_videoLauncher.playVideoVC(); }
    VelMenuViewController *menuViewController() const;

    CircularPageStrip *circularScrollView() const { return m_circularScrollView; }
    TableView *thumbnailsTableView() const { return m_thumbnailsTableView; }
    Label *categoryTitleLabel() const { return m_categoryTitleLabel; }
    ImageView *bannerImageView() const { return m_bannerImageView; }
    Button *menuButton() const { return m_menuButton; }
    Button *searchButton() const { return m_searchButton; }

    // Pages and lists
    QStringList fetchCategoryNames() const;
    void fetchChannelList();
    void updateDetailsOnView() override;
    void pageChangeEvent(Button *pageButton);
    void channelSelectionMade(View *page);
    void setImagesInScrollviewFromArray(const RecipeTeaserListPtr &teasers);
    void renderCategoryCaptionText(const QString &text);
    void setCategoryTitle(const QString &text) { renderCategoryCaptionText(text); }
    void relayoutScrollViewItemsToSearch();
    void relayoutScrollViewItemsToFavorite() override;
    // The search screen moves the strip back to a page when it closes.
    Q_INVOKABLE void relayoutPageItems(int page) override;
    void resetToHome();
    // The login screen, unless a user is logged in (with no argument) or there is no network;
    // true when it opened.
    bool showLoginPage(bool fromControl = false);
    // VelPhoneRootScreen: an information screen found no user for a favorite.
    void showLoginPage(QObject *) override { showLoginPage(false); }
    void menu();
    void search();
    void logo() { resetToHome(); }

    // VelMainScreen / VelSearchResultsScreen
    bool loadDataWithSearchSelection() override { return true; }
    void loadDataWithFavoritesSelection() override;
    void favoriteRequestCompleted(const RecipeTeaserList &favorites) override;
    RecipeGroupList allFavoriteDetails() const override;
    RecipeGroupList allSearchDetails() const override;
    View *mainScreenView() override { return view(); }
    VelTopBarController *topBarController() const override { return nullptr; }
    void setSearchFilterText(const QString &text) override { m_searchFilterText = text; }
    void setSearchURL(const QString &url) override { m_searchURL = url; }
    void clearSearchResults() override { m_allSearchDetails.clear(); }
    void scrollSearchResultsToTop() override {}
    void searchRequestCompleted(const RecipeTeaserList &results) override;

    // VelRootScreen
    void setMenuViewController(const ViewControllerPtr &menu) override;
    bool isCastConnected() const override;
    bool isPlayingMedia() const override;
    void startCastDeviceDiscoverTimer() override;

    // VelMenuViewDelegate
    void getSelectedSubcategory(int index) override;
    void setMenuStatus(bool open) override { m_isMenuOpened = open; }
    void enablePageStrip() override;
    void sessionEnded() override;

    // Tiles
    void thumbnailDidLaunchInfoForIndex(VelCategoryImageView *tile, int index) override;
    void launchAdViewController() override;
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override;
    void didDismissAdViewController(ViewController *adScreen) override;

    // Casting
    SFCastSessionController *castSessionController() override;
    VelCastSessionController *castSession() const { return m_castSession.get(); }
    Button *castButton() override { return m_castButton; }
    View *castSheetParentView() override { return view(); }
    void castedVideoDidFinish() override;

    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;
    void didReceiveAdSettings(const AdSettings &settings) override;
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    // VelChannelPagerListener
    void pagerSectionsReplaced(bool scrollToTop) override;
    void pagerSectionLoaded(int) override {}
    void pagerPageAppended(const IndexPath &indexPath) override;
    void pagerShowProgress() override { showProgress(); }
    void pagerHideProgress() override;
    bool pagerScreenVisible() override { return true; }
    void pagerDataNotFound() override;

    // Strip
    void pageStripDidSettle(CircularPageStrip *strip, int index, View *page) override;

    // Table
    int numberOfRowsInSection(TableView *, int) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    std::optional<qreal> heightForRowAtIndexPath(TableView *, const IndexPath &) override { return kRowHeight; }
    void scrollViewWillBeginDragging(ScrollView *) override;
    void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildTopBar();
    void buildPages();
    void showProgress();
    void hideProgress();
    void showFavoritesOrLogin();
    QString extraPageCaption(const QString &title) const;
    void loadMoreWhenFarEnough();
    bool presentPhoneScreen(const QString &identifier, const std::function<void(ViewController *)> &prepare);
    void showNoTeasers();
    void watchMenuContainer();
    std::optional<QVariantMap> selectedChannel() const;
    static bool isLoggedIn();

    VelChannelPager m_pager{this, nullptr, VelChannelPager::Form::Phone};
    int m_selectedCategory = 0;
    int m_subCategoryIndex = 0;
    RecipeTeaserListPtr m_selectedSubCategoryDetails;
    RecipeTeaserListPtr m_imageListingArray;
    RecipeTeaserList m_newContentAdded;
    RecipeTeaserList m_allSearchDetails;
    QString m_searchURL;
    QString m_searchFilterText;
    // The session the favorites list was asked for: an answer for an ended one is dropped.
    QString m_favoritesSession;
    bool m_isLazyLoading = false;
    bool m_isMenuOpened = false;
    bool m_isSearchButtonClicked = false;
    bool m_didLoadChannels = false;
    bool m_watchingContainer = false;
    RecipeDetailPtr m_recipeDetails;
    VelVideoLauncher m_videoLauncher;
    ViewControllerPtr m_menuViewController;
    std::unique_ptr<VelCastSessionController> m_castSession;

    View *m_topBarView = nullptr;
    Button *m_menuButton = nullptr;
    Button *m_logoButton = nullptr;
    Button *m_searchButton = nullptr;
    Button *m_castButton = nullptr;
    CircularPageStrip *m_circularScrollView = nullptr;
    ImageView *m_bannerImageView = nullptr;
    ImageView *m_pointerImageView = nullptr;
    Label *m_categoryTitleLabel = nullptr;
    TableView *m_thumbnailsTableView = nullptr;
};
