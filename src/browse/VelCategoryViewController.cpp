#include "browse/VelCategoryViewController.h"

#include "app/VelAppDelegate.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "browse/VelMenuViewController.h"
#include "cast/VelCastSessionController.h"
#include "model/ChannelItem.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "recipe/VelCategoryImageView.h"
#include "service/VelFavoritesStore.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "service/VelUserDefaultsKeys.h"

#include <exception>

namespace {
const auto kPhoneStoryboard = QStringLiteral("main_iPhone");
const auto kTitle = QStringLiteral("Brantell");
const auto kFavorites = QStringLiteral("Favorites");
const auto kSearch = QStringLiteral("Search");
const QColor kTableBackground(57, 64, 70);
const QColor kBarBackground(34, 36, 44);
const QColor kStripBackground(48, 52, 58);
const QColor kPageText(191, 200, 218);
const QColor kCentredPageText(201, 179, 21);
constexpr qreal kWidth = 320;
constexpr qreal kHeight = 568;
constexpr qreal kBarHeight = 64;
constexpr qreal kStripHeight = 50;
constexpr qreal kBannerTop = kBarHeight + kStripHeight + 8;
constexpr qreal kBannerHeight = 30;
constexpr qreal kTableTop = kBannerTop + kBannerHeight + 8;
constexpr int kCellTileTag = 77;

QFont lato(qreal size)
{
    return Fonts::font(QStringLiteral("Lato-Regular"), size);
}

Button *pageButton(View *page)
{
    return page ? qobject_cast<Button *>(page->viewWithTag(VelCategoryViewController::kPageButtonTag)) : nullptr;
}

// A table row: one tile on the row's background.
class VelCategoryCell : public TableViewCell {
public:
    VelCategoryCell() : TableViewCell(QStringLiteral("RecipeCell"))
    {
        setFrame(QRectF(0, 0, kWidth, VelCategoryViewController::kRowHeight));
        contentView()->setBackgroundColor(kTableBackground);
        setSelectionStyle(SelectionStyle::None);
        tile = VelCategoryImageView::createViewWithNibNamed(QStringLiteral("VelCategoryImageView"));
        tile->setFrame(QRectF(0, 0, kWidth, VelCategoryViewController::kRowHeight));
        tile->setBackgroundColor(Qt::transparent);
        contentView()->addSubview(tile);
    }
    VelCategoryImageView *tile;
};
} // namespace

VelCategoryViewController::VelCategoryViewController()
    : m_selectedSubCategoryDetails(std::make_shared<RecipeTeaserList>()),
      m_imageListingArray(std::make_shared<RecipeTeaserList>()),
      m_videoLauncher(this, this, kPhoneStoryboard, QStringLiteral("VeliPhoneVideoViewController"))
{
    NotificationCenter::defaultCenter().addObserver(this, VelNotification::ResetPrevTab, [this](const Notification &) {
        m_pager.setLoadMode(VelLoadMode::Channels);
        resetToHome();
    });
}

VelCategoryViewController::~VelCategoryViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_castSession.reset(); // before the screen it hosts on
}

VelMenuViewController *VelCategoryViewController::menuViewController() const
{
    ViewController *menu = m_menuViewController.get();
    if (auto *nav = qobject_cast<NavigationController *>(menu); nav && !nav->viewControllers().isEmpty())
        menu = nav->viewControllers().first().get();
    return qobject_cast<VelMenuViewController *>(menu);
}

void VelCategoryViewController::setMenuViewController(const ViewControllerPtr &menu)
{
    m_menuViewController = menu;
    if (VelMenuViewController *side = menuViewController())
        side->setDelegate(this);
}

bool VelCategoryViewController::isLoggedIn()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    return !defaults.stringForKey(VelUserDefaultsKey::VelmoUsername).isEmpty()
           || !defaults.stringForKey(VelUserDefaultsKey::FBUserName).isEmpty();
}

// ---- Layout --------------------------------------------------------------------------------

void VelCategoryViewController::loadView()
{
    auto *root = new View(QRectF(0, 0, kWidth, kHeight));
    root->setBackgroundColor(kTableBackground);
    setView(root);
}

void VelCategoryViewController::buildTopBar()
{
    m_topBarView = new View(QRectF(0, 0, kWidth, kBarHeight));
    m_topBarView->setBackgroundColor(kBarBackground);
    view()->addSubview(m_topBarView);
    // The menu button sits where phone apps keep it: at the bar's left end.
    m_menuButton = new Button(QRectF(6, 18, 44, 44));
    m_menuButton->setImage(ImageNamed::image(QStringLiteral("menu")));
    m_menuButton->setAccessibleName(QStringLiteral("Menu"));
    m_menuButton->addTarget(Control::TouchUpInside, [this](Control *) { menu(); });
    m_topBarView->addSubview(m_menuButton);
    m_logoButton = new Button(QRectF(100, 20, 120, 40));
    m_logoButton->setImage(ImageNamed::image(QStringLiteral("logo")));
    m_logoButton->setAccessibleName(QStringLiteral("Home"));
    m_logoButton->addTarget(Control::TouchUpInside, [this](Control *) { logo(); });
    m_topBarView->addSubview(m_logoButton);
    m_castButton = new Button(QRectF(228, 22, 36, 36));
    m_castButton->setAccessibleName(QStringLiteral("Cast"));
    m_topBarView->addSubview(m_castButton);
    m_searchButton = new Button(QRectF(270, 18, 44, 44));
    m_searchButton->setImage(ImageNamed::image(QStringLiteral("search")));
    m_searchButton->setAccessibleName(QStringLiteral("Search"));
    m_searchButton->addTarget(Control::TouchUpInside, [this](Control *) { search(); });
    m_topBarView->addSubview(m_searchButton);
}

void VelCategoryViewController::viewDidLoad()
{
    m_subCategoryIndex = 0;
    m_pager.setLoadMode(VelLoadMode::Channels);
    m_selectedCategory = 0;
    m_isMenuOpened = m_isLazyLoading = m_isSearchButtonClicked = false;
    buildTopBar();

    m_bannerImageView = new ImageView(QRectF(0, kBannerTop, 0, kBannerHeight));
    m_bannerImageView->setImage(ImageNamed::image(QStringLiteral("iphone-bannerbg@2x.png")));
    view()->addSubview(m_bannerImageView);
    m_categoryTitleLabel = new Label(QRectF(10, kBannerTop, 0, kBannerHeight));
    m_categoryTitleLabel->setFont(lato(16));
    m_categoryTitleLabel->setTextColor(Qt::white);
    view()->addSubview(m_categoryTitleLabel);

    m_thumbnailsTableView = new TableView(QRectF(0, kTableTop, kWidth, kHeight - kTableTop));
    m_thumbnailsTableView->setBackgroundColor(kTableBackground);
    m_thumbnailsTableView->setSeparatorColor(kTableBackground);
    m_thumbnailsTableView->setSeparatorInset(0);
    m_thumbnailsTableView->setShowsVerticalScrollIndicator(false);
    m_thumbnailsTableView->setShowsHorizontalScrollIndicator(false);
    m_thumbnailsTableView->setRowHeight(kRowHeight);
    m_thumbnailsTableView->setDataSource(this);
    m_thumbnailsTableView->setDelegate(this);
    view()->addSubview(m_thumbnailsTableView);

    showProgress();
    m_circularScrollView = new CircularPageStrip(QRectF(0, kBarHeight, kWidth, kStripHeight));
    QColor strip = kStripBackground;
    strip.setAlphaF(0.95);
    m_circularScrollView->setBackgroundColor(strip);
    m_circularScrollView->setPageWidth(kWidth / 3 + 1);
    m_circularScrollView->setDelegate(this);
    view()->addSubview(m_circularScrollView);

    m_castSession = std::make_unique<VelCastSessionController>(this, true);
    m_castSession->prepare();
    loadDataWithFavoritesSelection();
    fetchChannelList();
    m_pointerImageView = new ImageView(QRectF(kWidth / 2 - 8, kBarHeight + kStripHeight - 8, 16, 8));
    m_pointerImageView->setImage(ImageNamed::image(QStringLiteral("pointer")));
    view()->addSubview(m_pointerImageView);
    m_pointerImageView->raise();
}

void VelCategoryViewController::viewWillAppear(bool)
{
    enablePageStrip();
}

void VelCategoryViewController::enablePageStrip()
{
    if (m_circularScrollView)
        m_circularScrollView->setScrollEnabled(true);
}

void VelCategoryViewController::showProgress()
{
    ProgressOverlay::showOverlayAddedTo(view(), true);
}

void VelCategoryViewController::hideProgress()
{
    if (isViewLoaded())
        ProgressOverlay::hideOverlayForView(view(), true);
}

void VelCategoryViewController::pagerHideProgress()
{
    hideProgress();
}

// ---- Channel list and pages ----------------------------------------------------------------

void VelCategoryViewController::fetchChannelList()
{
    if (!VelNetworkManager::checkInternet()) {
        m_pager.setChannels({});
        hideProgress();
        return;
    }
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForChannelCategories();
}

QStringList VelCategoryViewController::fetchCategoryNames() const
{
    return m_pager.channelNames() << kFavorites << kSearch;
}

void VelCategoryViewController::updateDetailsOnView()
{
    if (!m_didLoadChannels) {
        m_didLoadChannels = true;
        DelayedCall::perform(this, 1000, [this] { showLoginPage(); });
    }
    buildPages();
}

void VelCategoryViewController::buildPages()
{
    const QStringList names = fetchCategoryNames();
    QList<View *> pages;
    const qreal width = m_circularScrollView->pageWidth();
    for (int i = 0; i < names.size(); ++i) {
        auto *page = new View(QRectF(0, 0, width, kStripHeight));
        page->setBackgroundColor(kStripBackground);
        page->setTag(i);
        auto *button = new Button(page->bounds());
        button->setTag(kPageButtonTag);
        button->setTitle(names.at(i));
        button->titleLabel()->setNumberOfLines(1);
        button->titleLabel()->setFont(lato(15));
        button->setTitleColor(i == 0 ? kBarBackground : kPageText);
        // A tap goes to the strip, which centres the page; the page is the tab a screen reader
        // reads, by this caption.
        button->setUserInteractionEnabled(false);
        AccessibleTraits::setLeftOut(button, true);
        page->addSubview(button);
        pages << page;
    }
    m_circularScrollView->setPages(pages);
    m_circularScrollView->scrollToPage(0, false);
}

void VelCategoryViewController::pageStripDidSettle(CircularPageStrip *strip, int index, View *page)
{
    for (View *each : strip->pages()) {
        if (Button *button = pageButton(each)) {
            const bool centred = each == page;
            button->setTitleColor(centred ? kCentredPageText : kPageText);
            button->titleLabel()->setFont(lato(centred ? 18 : 16));
        }
    }
    Q_UNUSED(index)
    pageChangeEvent(pageButton(page));
}

void VelCategoryViewController::pageChangeEvent(Button *button)
{
    hideProgress();
    m_subCategoryIndex = 0;
    if (VelMenuViewController *side = menuViewController())
        side->setSelectedCatIndex(0);
    View *page = button ? button->superview() : nullptr;
    if (page && page->tag() < m_pager.allChannelDetails().size())
        m_isSearchButtonClicked = false;
    else if (button)
        renderCategoryCaptionText(extraPageCaption(button->currentTitle()));
    channelSelectionMade(page);
}

// Arriving on "Search" with the results of a search, the caption keeps naming what was searched.
QString VelCategoryViewController::extraPageCaption(const QString &title) const
{
    if (title != kSearch)
        return kFavorites;
    const bool results = m_isSearchButtonClicked && m_pager.loadMode() == VelLoadMode::Search;
    return results && !m_searchFilterText.isEmpty() ? m_searchFilterText : kSearch;
}

void VelCategoryViewController::channelSelectionMade(View *page)
{
    m_selectedCategory = page ? page->tag() : 0;
    if (!page)
        hideProgress();
    if (m_selectedCategory < m_pager.allChannelDetails().size()) {
        m_isLazyLoading = false;
        m_pager.selectChannel(m_selectedCategory);
        return;
    }
    m_pager.selectChannel(m_selectedCategory); // an extra page: remembered, nothing loads
    loadDataWithSearchSelection();
    const Button *button = pageButton(page);
    const QString title = button ? button->currentTitle() : QString();
    // The rows of the channel before never stand under "Search" or "Favorites"; results that
    // brought the strip here stay.
    const bool searchResults = m_isSearchButtonClicked && m_pager.loadMode() == VelLoadMode::Search;
    if (!(title == kSearch && searchResults))
        showNoTeasers();
    if (title == kSearch) {
        m_pager.setLoadMode(VelLoadMode::Search);
        search();
    } else if (title == kFavorites) {
        showFavoritesOrLogin();
    }
}

void VelCategoryViewController::showNoTeasers()
{
    m_newContentAdded.clear();
    m_imageListingArray = m_selectedSubCategoryDetails = std::make_shared<RecipeTeaserList>();
    if (m_thumbnailsTableView)
        m_thumbnailsTableView->reloadData();
}

void VelCategoryViewController::showFavoritesOrLogin()
{
    const bool session =
        !UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty();
    if (session || isLoggedIn()) {
        m_isSearchButtonClicked = false;
        m_pager.setLoadMode(VelLoadMode::Favorites);
        loadDataWithFavoritesSelection();
        return;
    }
    // Without a login screen to offer, the strip goes back to the first channel.
    DelayedCall::perform(this, 100, [this] {
        if (!showLoginPage() && !isLoggedIn())
            resetToHome();
    });
}

std::optional<QVariantMap> VelCategoryViewController::selectedChannel() const
{
    const QList<QVariantMap> channels = m_pager.allChannelDetails();
    if (m_selectedCategory < 0 || m_selectedCategory >= channels.size())
        return std::nullopt;
    return channels.at(m_selectedCategory);
}

void VelCategoryViewController::pagerSectionsReplaced(bool)
{
    if (m_pager.loadMode() != VelLoadMode::Channels)
        return;
    // The channel's first subcategory is shown at once: its cached teasers, or none yet, so the
    // rows of the channel before never stand under this channel's name.
    const ChannelItemPtr first = m_pager.subcategoryAt(0);
    if (first && !first->mCategoryName.isEmpty())
        renderCategoryCaptionText(first->mCategoryName);
    setImagesInScrollviewFromArray(first ? first->mCategoryItems : std::make_shared<RecipeTeaserList>());
}

void VelCategoryViewController::pagerPageAppended(const IndexPath &indexPath)
{
    if (m_pager.loadMode() != VelLoadMode::Channels || indexPath.row != m_subCategoryIndex)
        return;
    const ChannelItemPtr item = m_pager.subcategoryAt(indexPath.row);
    if (!item)
        return;
    if (!item->mCategoryItems->isEmpty())
        renderCategoryCaptionText(item->mCategoryName);
    m_selectedSubCategoryDetails = item->mCategoryItems;
    // A page asked for by scrolling grows the table where the viewer is.
    if (!(item->mCategoryItems->size() > ChannelItem::kPageSize && m_isLazyLoading)) {
        m_isLazyLoading = false;
        setImagesInScrollviewFromArray(item->mCategoryItems);
    }
    m_imageListingArray = item->mCategoryItems;
    m_thumbnailsTableView->reloadData();
}

void VelCategoryViewController::pagerDataNotFound()
{
    showAlert(kTitle, QStringLiteral("Subcategory data cannot be found."), this, QStringLiteral("OK"));
}

void VelCategoryViewController::getSelectedSubcategory(int index)
{
    m_isMenuOpened = false;
    m_isLazyLoading = false;
    if (index == m_subCategoryIndex)
        return;
    const ChannelItemPtr item = m_pager.subcategoryAt(index);
    if (!item)
        return;
    m_subCategoryIndex = index;
    renderCategoryCaptionText(item->mCategoryName);
    hideProgress();
    // What was loaded before shows at once; an ended subcategory is not asked again, which would
    // only repeat its last page.
    if (item->didLoadItems)
        setImagesInScrollviewFromArray(item->mCategoryItems);
    if (item->didLoadItems && item->didReachLastIndex)
        return;
    showProgress();
    m_pager.getCategoryItemsForSectionwithURL(item->mURL, m_pager.indexPathForSubcategory(index));
}

void VelCategoryViewController::setImagesInScrollviewFromArray(const RecipeTeaserListPtr &teasers)
{
    switch (m_pager.loadMode()) {
    case VelLoadMode::Channels:
        m_imageListingArray = m_selectedSubCategoryDetails = teasers ? teasers : std::make_shared<RecipeTeaserList>();
        break;
    case VelLoadMode::Search:
    case VelLoadMode::Favorites:
        m_imageListingArray = m_selectedSubCategoryDetails = std::make_shared<RecipeTeaserList>(m_newContentAdded);
        renderCategoryCaptionText(m_pager.loadMode() == VelLoadMode::Search ? m_searchFilterText : kFavorites);
        break;
    }
    if (!m_thumbnailsTableView)
        return;
    m_thumbnailsTableView->scrollToTop(false);
    m_thumbnailsTableView->reloadData();
}

void VelCategoryViewController::renderCategoryCaptionText(const QString &text)
{
    if (!m_categoryTitleLabel)
        return;
    qreal width = Label::textSize(text, lato(16), QSizeF(289, kBannerHeight), 1).width();
    if (width > kCaptionMaxWidth)
        width = kCaptionWideWidth;
    QRectF banner = m_bannerImageView->frame();
    banner.setWidth(width + 20);
    m_bannerImageView->setFrame(banner);
    QRectF label = m_categoryTitleLabel->frame();
    label.setWidth(width);
    m_categoryTitleLabel->setFrame(label);
    m_categoryTitleLabel->setText(text);
    if (const std::optional<QVariantMap> channel = selectedChannel();
        channel && channel->contains(QStringLiteral("ChannelTypeArray")) && channel->contains(QStringLiteral("ChannelName")))
        VelUsageEvents::trackLoadSubCategory(channel->value(QStringLiteral("ChannelName")).toString(), text);
}

// ---- Table -----------------------------------------------------------------------------------

int VelCategoryViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_selectedSubCategoryDetails->size());
}

TableViewCell *VelCategoryViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VelCategoryCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("RecipeCell")));
    if (!cell)
        cell = new VelCategoryCell();
    try {
        VelCategoryImageView *tile = cell->tile;
        tile->setDelegate(this);
        tile->setTag(indexPath.row + VelCategoryImageView::kTagOffset);
        tile->setMetaTag(indexPath.row);
        tile->updateContainerValues(m_selectedSubCategoryDetails);
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "exception" << e.what();
    }
    return cell;
}

void VelCategoryViewController::scrollViewWillBeginDragging(ScrollView *)
{
    m_pager.tableDragStarted();
}

void VelCategoryViewController::scrollViewDidEndDragging(ScrollView *, bool willDecelerate)
{
    m_pager.tableDragEnded(willDecelerate);
    // A drag let go without a fling comes to rest here: it may have reached the end too.
    if (!willDecelerate)
        loadMoreWhenFarEnough();
}

void VelCategoryViewController::scrollViewDidEndDecelerating(ScrollView *)
{
    m_pager.tableDecelerationEnded();
    loadMoreWhenFarEnough();
}

void VelCategoryViewController::loadMoreWhenFarEnough()
{
    if (m_pager.loadMode() != VelLoadMode::Channels || m_thumbnailsTableView->contentOffset().y() < kLoadMoreOffset)
        return;
    m_isLazyLoading = true;
    m_pager.loadMoreContentsForCategoryWithIndexPath(m_pager.indexPathForSubcategory(m_subCategoryIndex));
}

// ---- Strip moves -----------------------------------------------------------------------------

void VelCategoryViewController::relayoutScrollViewItemsToFavorite()
{
    m_circularScrollView->scrollToPage(m_circularScrollView->pageCount() - 2, true);
}

void VelCategoryViewController::relayoutScrollViewItemsToSearch()
{
    m_circularScrollView->scrollToPage(m_circularScrollView->pageCount() - 1, true);
}

void VelCategoryViewController::relayoutPageItems(int page)
{
    m_circularScrollView->scrollToPage(page, true);
}

void VelCategoryViewController::resetToHome()
{
    if (m_circularScrollView)
        m_circularScrollView->scrollToPage(0, true);
}

// ---- Screens presented over this one ---------------------------------------------------------

// Screens of the phone storyboard come from their own parts of the application; one that is not
// there is reported in the log and nothing opens.
bool VelCategoryViewController::presentPhoneScreen(const QString &identifier,
                                                   const std::function<void(ViewController *)> &prepare)
{
    if (!Storyboard::isRegistered(kPhoneStoryboard, identifier)) {
        qCInfo(lcBrowse) << "no screen" << identifier << "to open";
        return false;
    }
    const ViewControllerPtr screen =
        Storyboard::storyboardWithName(kPhoneStoryboard).instantiateViewControllerWithIdentifier(identifier);
    if (!screen)
        return false;
    screen->setProperty("delegate", QVariant::fromValue<QObject *>(this));
    if (prepare)
        prepare(screen.get());
    presentViewController(screen, true);
    return true;
}

bool VelCategoryViewController::showLoginPage(bool fromControl)
{
    if (!VelNetworkManager::checkInternet())
        return false;
    if (!fromControl && isLoggedIn())
        return false;
    return presentPhoneScreen(QStringLiteral("VeliPhoneLoginViewController"), {});
}

void VelCategoryViewController::search()
{
    if (!VelNetworkManager::checkInternet())
        return;
    if (m_isSearchButtonClicked) {
        m_isSearchButtonClicked = false;
        return;
    }
    m_isSearchButtonClicked = true;
    m_pager.dropFirstChannelListUnlessSelected();
    m_pager.setLoadMode(VelLoadMode::Search);
    presentPhoneScreen(QStringLiteral("VelCategorySearchViewController"), {});
}

void VelCategoryViewController::thumbnailDidLaunchInfoForIndex(VelCategoryImageView *, int index)
{
    if (m_imageListingArray->isEmpty())
        return;
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    globals.setSelectedRecipe(index);
    globals.setSelectedCategortItems(m_selectedSubCategoryDetails);
    presentPhoneScreen(QStringLiteral("VelOtherInfoViewController"),
                       [](ViewController *info) { info->setProperty("buttonTag", 100); });
}

void VelCategoryViewController::watchMenuContainer()
{
    SideMenuContainer *container = SideMenuContainer::containerOf(this);
    if (!container || m_watchingContainer)
        return;
    m_watchingContainer = true;
    // A tap beside the open menu closes it too.
    connect(container, &SideMenuContainer::menuStateChanged, this, [this](SideMenuContainer::MenuState state) {
        if (state != SideMenuContainer::MenuState::Closed)
            return;
        m_isMenuOpened = false;
        enablePageStrip();
    });
}

void VelCategoryViewController::menu()
{
    SideMenuContainer *container = SideMenuContainer::containerOf(this);
    if (!container)
        return;
    watchMenuContainer();
    if (container->isMenuOpen()) {
        container->setMenuState(SideMenuContainer::MenuState::Closed, true);
        enablePageStrip();
        return;
    }
    m_circularScrollView->setScrollEnabled(false);
    if (VelMenuViewController *side = menuViewController())
        side->getCategoryDetails(m_pager.loadMode() == VelLoadMode::Channels ? selectedChannel() : std::nullopt);
    m_isMenuOpened = true;
    container->setMenuState(SideMenuContainer::MenuState::LeftMenuOpen, true);
}

// ---- Favorites and search --------------------------------------------------------------------

void VelCategoryViewController::loadDataWithFavoritesSelection()
{
    m_pager.dropFirstChannelListUnlessSelected();
    if (!VelNetworkManager::checkInternet())
        return;
    showProgress();
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForFavList();
}

void VelCategoryViewController::favoriteRequestCompleted(const RecipeTeaserList &favorites)
{
    VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>(favorites));
    // The list fetched at start-up only fills the local favorites: the channel's downloads and
    // rows stay.
    if (m_pager.loadMode() != VelLoadMode::Favorites)
        return;
    DelayedCall::cancelPreviousPerformRequests(this);
    m_pager.clearDownloads();
    m_newContentAdded = favorites;
    setImagesInScrollviewFromArray(nullptr);
}

RecipeGroupList VelCategoryViewController::allFavoriteDetails() const
{
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    return {favorites ? favorites : std::make_shared<RecipeTeaserList>()};
}

RecipeGroupList VelCategoryViewController::allSearchDetails() const
{
    return {std::make_shared<RecipeTeaserList>(m_allSearchDetails)};
}

void VelCategoryViewController::searchRequestCompleted(const RecipeTeaserList &results)
{
    DelayedCall::cancelPreviousPerformRequests(this);
    m_pager.clearDownloads();
    m_newContentAdded = results;
    m_allSearchDetails.append(results);
    m_pager.setLoadMode(VelLoadMode::Search);
    relayoutScrollViewItemsToSearch();
    setImagesInScrollviewFromArray(nullptr);
}

// ---- Request answers -------------------------------------------------------------------------

void VelCategoryViewController::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    if (requestType == VelRequestType::ChannelCategories) {
        if (!m_isLazyLoading)
            hideProgress();
        const QVariantList channels = data.toList();
        if (channels.isEmpty())
            showAlert(kTitle, QStringLiteral("We did not get any data."), this, QStringLiteral("OK"));
        m_pager.setChannels(channels);
        updateDetailsOnView();
        return;
    }
    if (requestType != VelRequestType::FavoriteList)
        return;
    hideProgress();
    m_isLazyLoading = false;
    const RecipeTeaserList favorites = data.value<RecipeTeaserList>();
    if (!favorites.isEmpty()) {
        VelFavoritesStore::sharedStore().clear();
        favoriteRequestCompleted(favorites);
    } else if (m_pager.loadMode() == VelLoadMode::Favorites) {
        favoriteRequestCompleted({});
        showAlert(kTitle, QStringLiteral("No videos to list for now."), this, QStringLiteral("Ok"));
    }
}

void VelCategoryViewController::didFailWithMessage(const QString &, VelRequestType requestType)
{
    hideProgress();
    if (requestType != VelRequestType::FavoriteList)
        return;
    m_isLazyLoading = false;
    // The viewer asked for the favorites page and would see nothing without a word.
    if (m_pager.loadMode() == VelLoadMode::Favorites)
        showAlert(kTitle, QStringLiteral("Unable to connect Server!"), nullptr, QStringLiteral("OK"));
}

void VelCategoryViewController::didFailToConnectWithRequestType(VelRequestType requestType)
{
    hideProgress();
    if (requestType != VelRequestType::FavoriteList)
        return;
    m_isLazyLoading = false;
    if (m_pager.loadMode() == VelLoadMode::Favorites)
        showAlert(kTitle, QStringLiteral("Please check your internet connectivity and try again"), nullptr,
                  QStringLiteral("Alright!"));
}

void VelCategoryViewController::didReceiveAdSettings(const AdSettings &settings)
{
    VelAppDelegate::takeAdSettings(settings);
}

void VelCategoryViewController::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    if (buttonIndex != 0 || m_pager.loadMode() != VelLoadMode::Favorites || (favorites && !favorites->isEmpty()))
        return;
    m_pager.setLoadMode(VelLoadMode::Channels);
    resetToHome();
    if (VelMenuViewController *side = menuViewController())
        side->setSelectedCatIndex(0);
}

// ---- Playback and casting --------------------------------------------------------------------

void VelCategoryViewController::launchAdViewController()
{
    m_videoLauncher.launchAdViewController();
}

void VelCategoryViewController::didDismissAdViewController(ViewController *adScreen)
{
    m_videoLauncher.didDismissAdViewController(adScreen);
}

void VelCategoryViewController::launchRecipeVideoController(const RecipeTeaserPtr &teaser)
{
    m_videoLauncher.launchRecipeVideoController(teaser);
}

SFCastSessionController *VelCategoryViewController::castSessionController()
{
    return m_castSession.get();
}

bool VelCategoryViewController::isCastConnected() const
{
    return m_castSession && m_castSession->isCastConnected();
}

bool VelCategoryViewController::isPlayingMedia() const
{
    return m_castSession && m_castSession->isPlayingMedia();
}

void VelCategoryViewController::startCastDeviceDiscoverTimer()
{
    if (m_castSession)
        m_castSession->startCastDeviceDiscoverTimer();
}

void VelCategoryViewController::castedVideoDidFinish()
{
    if (const ViewControllerPtr video = playVideoVC())
        QMetaObject::invokeMethod(video.get(), "nextVideoStream");
}
