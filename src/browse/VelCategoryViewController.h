#pragma once

#include "browse/VelCategoryCell.h"
#include "browse/VelCategoryView.h"
#include "browse/VelMenuViewDelegate.h"
#include "browse/VelSideMenu.h"
#include "browse/VelRootScreenCore.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/TableView.h"
#include "recipe/VelCategoryImageViewDelegate.h"
#include "recipe/VelOtherInfoDelegate.h"
#include "recipe/VelPhoneRootScreen.h"
#include "search/VelCategorySearchDelegate.h"

#include <QPointer>
#include <optional>

class Button;
class ImageView;
class Label;
class VelMenuViewController;

// The phone's root screen: a circular strip of pages (the channels, then "Favorites" and
// "Search"), a caption banner naming what is shown, and a table of one tile per teaser of one
// subcategory, growing by a page of twenty as the viewer scrolls on. The channel's
// subcategories are chosen in the side menu. As the root screen it carries the cast session.
class VelCategoryViewController : public ViewController,
                                  public VelRootScreenCore,
                                  public VelCategoryImageViewDelegate,
                                  public VelMenuViewDelegate,
                                  public VelPhoneRootScreen,
                                  public VelOtherInfoDelegate,
                                  public VelCategorySearchDelegate,
                                  public TableViewDataSource,
                                    public CircularPageStripDelegate {
    Q_OBJECT
    Q_PROPERTY(bool isSearchButtonClicked READ isSearchButtonClicked WRITE setIsSearchButtonClicked)
    Q_PROPERTY(RecipeDetailPtr recipeDetails READ getRecipeDetails WRITE setRecipeDetails)
public:
    static constexpr qreal kRowHeight = VelCategoryCell::kHeight;
    // Ten rows down the table the next page is asked for.
    static constexpr qreal kLoadMoreOffset = 2320;
    static constexpr int kPageButtonTag = VelCategoryView::kPageButtonTag;

    VelCategoryViewController();
    ~VelCategoryViewController() override;

    // Load mode
    // As the tiles' VelThumbnailHost.
    VelLoadMode kLoadController() const override { return VelRootScreenCore::kLoadController(); }
    void launchAdViewController() override { VelRootScreenCore::launchAdViewController(); }
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser) override
    {
        VelRootScreenCore::launchRecipeVideoController(teaser);
    }
    void setLoadController(VelLoadMode mode) override { m_pager.setLoadMode(mode); }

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
    VelMenuViewController *menuViewController() const;

    CircularPageStrip *circularScrollView() const { return m_layout ? m_layout->pageStrip() : nullptr; }
    TableView *thumbnailsTableView() const { return m_layout ? m_layout->table() : nullptr; }
    Label *categoryTitleLabel() const { return m_layout ? m_layout->caption() : nullptr; }
    ImageView *bannerImageView() const { return m_layout ? m_layout->banner() : nullptr; }
    Button *menuButton() const { return m_layout ? m_layout->menuButton() : nullptr; }
    Button *searchButton() const { return m_layout ? m_layout->searchButton() : nullptr; }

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
    VelTopBarController *topBarController() const override { return nullptr; }
    void clearSearchResults() override { m_allSearchDetails.clear(); }
    void scrollSearchResultsToTop() override {}
    void searchRequestCompleted(const RecipeTeaserList &results) override;

    // VelRootScreen
    void setMenuViewController(const ViewControllerPtr &menu) override;

    // VelMenuViewDelegate
    void getSelectedSubcategory(int index) override;
    void setMenuStatus(bool open) override { m_isMenuOpened = open; }
    void enablePageStrip() override;
    void sessionEnded() override;

    // Tiles
    void thumbnailDidLaunchInfoForIndex(VelCategoryImageView *tile, int index) override;

    Button *castButton() override { return m_layout ? m_layout->castButton() : nullptr; }
    // The phone's first row: the tiles in view of its one table.
    bool showsFirstRowPictures() const override { return m_layout && m_layout->showsTilePicturesInView(); }

    // VelChannelPagerListener
    void pagerSectionsReplaced(bool scrollToTop) override;
    void pagerSectionLoaded(int) override {}
    void pagerPageAppended(const IndexPath &indexPath) override;
    bool pagerScreenVisible() override { return true; }
    void pagerDataNotFound() override;

    // Strip
    void pageStripDidSettle(CircularPageStrip *strip, int index, View *page) override;

    // Table
    int numberOfRowsInSection(TableView *, int) override;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override;
    std::optional<qreal> heightForRowAtIndexPath(TableView *, const IndexPath &) override { return kRowHeight; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void channelsArrived(const QVariantList &channels) override;
    void favoritesListAnswered() override { m_isLazyLoading = false; }
    void emptyFavoritesArrived() override { favoriteRequestCompleted({}); }
    void leaveEmptyFavorites() override;
    // Near the end of the table, the subcategory's next page.
    void tableCameToRest() override;

private:
    void connectLayout();
    void showFavoritesOrLogin();
    QString extraPageCaption(const QString &title) const;
    bool presentPhoneScreen(const QString &identifier, const std::function<void(ViewController *)> &prepare);
    void showNoTeasers();
    std::optional<QVariantMap> selectedChannel() const;

    int m_selectedCategory = 0;
    int m_subCategoryIndex = 0;
    RecipeTeaserListPtr m_selectedSubCategoryDetails;
    RecipeTeaserListPtr m_imageListingArray;
    RecipeTeaserList m_newContentAdded;
    RecipeTeaserList m_allSearchDetails;
    bool m_isLazyLoading = false;
    bool m_isMenuOpened = false;
    bool m_isSearchButtonClicked = false;
    bool m_didLoadChannels = false;
    RecipeDetailPtr m_recipeDetails;
    VelSideMenu m_sideMenu{this, this};

    VelCategoryView *m_layout = nullptr;
};
