/*
 * Drives the phone root screen: it builds VelCategoryView, wires its buttons, page strip and table
 * to itself, and feeds the table from a VelChannelPager. The strip's pages are the pager's channel
 * names followed by two extra pages, Favorites and Search. When the strip settles, the page's tag
 * either selects a channel in the pager or starts a favorites or search load. The pager's load
 * mode (Channels, Search or Favorites) decides which pager callbacks and request answers may
 * change the rows, which are held in m_selectedSubCategoryDetails alongside m_imageListingArray. A
 * channel list's arrival rebuilds the strip's pages.
 */
#include "browse/VelCategoryViewController.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "browse/VelCategoryCell.h"
#include "browse/VelMenuViewController.h"
#include "model/ChannelItem.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "recipe/VelCategoryImageView.h"
#include "service/VelNetworkManager.h"
#include "service/VelSession.h"

#include <exception>

namespace {
const auto kPhoneStoryboard = QStringLiteral("main_iPhone");
const auto kFavorites = QStringLiteral("Favorites");
const auto kSearch = QStringLiteral("Search");
} // namespace

VelCategoryViewController::VelCategoryViewController()
    : VelRootScreenCore(this, VelChannelPager::Form::Phone, kPhoneStoryboard,
                        QStringLiteral("VeliPhoneVideoViewController")),
      m_selectedSubCategoryDetails(std::make_shared<RecipeTeaserList>()),
      m_imageListingArray(std::make_shared<RecipeTeaserList>())
{
    // The reset switches back to channel mode before scrolling home. Otherwise the mode checks in
    // the pager callbacks would ignore the first channel's sections.
    NotificationCenter::defaultCenter().addObserver(this, VelNotification::ResetPrevTab, [this](const Notification &) {
        m_pager.setLoadMode(VelLoadMode::Channels);
        resetToHome();
    });
}

VelCategoryViewController::~VelCategoryViewController()
{
    // The observer's handler captures this, so it is removed before the cast session ends and the
    // object goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
    endCastSession();
}

VelMenuViewController *VelCategoryViewController::menuViewController() const
{
    return m_sideMenu.menuViewController();
}

void VelCategoryViewController::setMenuViewController(const ViewControllerPtr &menu)
{
    m_sideMenu.setMenuViewController(menu);
}

// ---- Layout --------------------------------------------------------------------------------

void VelCategoryViewController::loadView()
{
    m_layout = new VelCategoryView();
    setView(m_layout);
}

void VelCategoryViewController::connectLayout()
{
    m_layout->menuButton()->addTarget(Control::TouchUpInside, [this](Control *) { menu(); });
    m_layout->logoButton()->addTarget(Control::TouchUpInside, [this](Control *) { logo(); });
    m_layout->searchButton()->addTarget(Control::TouchUpInside, [this](Control *) { search(); });
    // Each row holds a single tile at this fixed height.
    m_layout->table()->setRowHeight(kRowHeight);
    m_layout->table()->setDataSource(this);
    m_layout->table()->setDelegate(this);
    m_layout->pageStrip()->setDelegate(this);
}

void VelCategoryViewController::viewDidLoad()
{
    // State is reset and the layout wired before any request goes out, so answers find the data
    // source and strip delegate in place. The favorites request runs in channel mode, so its
    // answer only fills the shared favorites list.
    m_subCategoryIndex = 0;
    m_pager.setLoadMode(VelLoadMode::Channels);
    m_selectedCategory = 0;
    m_isMenuOpened = m_isLazyLoading = m_isSearchButtonClicked = false;
    connectLayout();
    showProgress();
    m_layout->raisePageStrip();
    prepareCastSession(true);
    loadDataWithFavoritesSelection();
    fetchChannelList();
}

void VelCategoryViewController::viewWillAppear(bool)
{
    enablePageStrip();
}

void VelCategoryViewController::enablePageStrip()
{
    // This re-enables strip scrolling that menu() may have turned off.
    if (m_layout)
        m_layout->pageStrip()->setScrollEnabled(true);
}

// ---- Channel list and pages ----------------------------------------------------------------

void VelCategoryViewController::fetchChannelList()
{
    // When requestChannelList reports false, the pager gets an empty channel list and the progress
    // shown at load is hidden.
    if (requestChannelList())
        return;
    m_pager.setChannels({});
    hideProgress();
}

QStringList VelCategoryViewController::fetchCategoryNames() const
{
    // The extra pages always come last. With five channels the strip has seven pages: Favorites at
    // index 5 and Search at 6. The relayout methods rely on this through pageCount() − 2 and − 1.
    return m_pager.channelNames() << kFavorites << kSearch;
}

void VelCategoryViewController::updateDetailsOnView()
{
    // Only the first channel list schedules the login page, one second later. Later lists only
    // rebuild the pages.
    if (!m_didLoadChannels) {
        m_didLoadChannels = true;
        DelayedCall::perform(this, 1000, [this] { showLoginPage(); });
    }
    m_layout->setPageNames(fetchCategoryNames());
}

void VelCategoryViewController::pageStripDidSettle(CircularPageStrip *, int, View *page)
{
    m_layout->highlightPage(page);
    // pageButton gives null for a page without a title button, and pageChangeEvent allows for
    // that.
    pageChangeEvent(VelCategoryView::pageButton(page));
}

void VelCategoryViewController::pageChangeEvent(Button *button)
{
    hideProgress();
    m_subCategoryIndex = 0;
    if (VelMenuViewController *side = menuViewController())
        side->setSelectedCatIndex(0);
    View *page = button ? button->superview() : nullptr;
    // A tag below the channel count is a channel page and ends a search. Otherwise the caption
    // comes from the extra page's title.
    if (page && page->tag() < m_pager.allChannelDetails().size())
        m_isSearchButtonClicked = false;
    else if (button)
        renderCategoryCaptionText(extraPageCaption(button->currentTitle()));
    channelSelectionMade(page);
}

// Arriving on "Search" with the results of a search, the caption keeps naming what was searched.
QString VelCategoryViewController::extraPageCaption(const QString &title) const
{
    // Any title other than Search is treated as Favorites.
    if (title != kSearch)
        return kFavorites;
    // Example: after a search that set a filter text, the strip lands on Search in search mode
    // with the flag set, so the caption keeps that text. With an empty filter the caption reads
    // Search.
    const bool results = m_isSearchButtonClicked && m_pager.loadMode() == VelLoadMode::Search;
    return results && !searchFilterText().isEmpty() ? searchFilterText() : kSearch;
}

void VelCategoryViewController::channelSelectionMade(View *page)
{
    // A null page selects category 0 and hides the progress.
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
    const Button *button = VelCategoryView::pageButton(page);
    const QString title = button ? button->currentTitle() : QString();
    // The rows of the channel before never stand under "Search" or "Favorites"; results that
    // brought the strip here stay.
    const bool searchResults = m_isSearchButtonClicked && m_pager.loadMode() == VelLoadMode::Search;
    if (!(title == kSearch && searchResults))
        showNoTeasers();
    // Trace after a search: search() left m_isSearchButtonClicked true. When the strip settles on
    // Search, search() runs again, but it only clears the flag and returns, so the search screen
    // is not presented a second time.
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
    // Both pointers share one new empty list, and the pending content is cleared, so the table
    // shows no rows.
    m_imageListingArray = m_selectedSubCategoryDetails = std::make_shared<RecipeTeaserList>();
    if (m_layout)
        m_layout->table()->reloadData();
}

void VelCategoryViewController::showFavoritesOrLogin()
{
    // Either a session ID or a logged-in user is enough to load favorites in favorites mode. The
    // answer arrives in favoriteRequestCompleted.
    if (!VelSession::sessionID().isEmpty() || VelSession::isUserLoggedIn()) {
        m_isSearchButtonClicked = false;
        m_pager.setLoadMode(VelLoadMode::Favorites);
        loadDataWithFavoritesSelection();
        return;
    }
    // Without a login screen to offer, the strip goes back to the first channel.
    DelayedCall::perform(this, 100, [this] {
        // showLoginPage returns false without internet, for a logged-in user, or when the screen
        // cannot be presented. Only in those cases, and only if the user is still logged out, does
        // the strip go home.
        if (!showLoginPage() && !VelSession::isUserLoggedIn())
            resetToHome();
    });
}

std::optional<QVariantMap> VelCategoryViewController::selectedChannel() const
{
    const QList<QVariantMap> channels = m_pager.allChannelDetails();
    // Extra pages have indices past the channel list and yield nullopt, as does a negative index.
    if (m_selectedCategory < 0 || m_selectedCategory >= channels.size())
        return std::nullopt;
    return channels.at(m_selectedCategory);
}

void VelCategoryViewController::pagerSectionsReplaced(bool)
{
    // In search or favorites mode, replaced sections leave the rows and the caption alone.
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
    // Only pages for the subcategory on screen, and only in channel mode, change the rows.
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
        // Example: a second page appended after tableCameToRest set m_isLazyLoading makes the list
        // longer than kPageSize. This branch is then skipped and the scroll position kept. A page
        // not asked for by scrolling clears the flag and scrolls to the top.
        m_isLazyLoading = false;
        setImagesInScrollviewFromArray(item->mCategoryItems);
    }
    m_imageListingArray = item->mCategoryItems;
    // The rows are reloaded on either branch, so appended teasers appear at the current offset.
    thumbnailsTableView()->reloadData();
}

void VelCategoryViewController::pagerDataNotFound()
{
    showAlert(alertTitle(), QStringLiteral("Subcategory data cannot be found."), this, QStringLiteral("OK"));
}

void VelCategoryViewController::getSelectedSubcategory(int index)
{
    // The side menu is marked closed and any scroll-driven load is dropped before the subcategory
    // is chosen.
    m_isMenuOpened = false;
    m_isLazyLoading = false;
    const ChannelItemPtr item = m_pager.subcategoryAt(index);
    // The shown subcategory is asked again only while it has no page: its first one failed.
    if (!item || (index == m_subCategoryIndex && item->didLoadItems))
        return;
    // Example: picking index 2 while 0 is shown moves the selection and names index 2 in the
    // caption. It then shows or fetches index 2's teasers.
    m_subCategoryIndex = index;
    renderCategoryCaptionText(item->mCategoryName);
    hideProgress();
    // What was loaded before shows at once; an ended subcategory is not asked again, which would
    // only repeat its last page. The rows before are not this subcategory's.
    if (item->didLoadItems)
        setImagesInScrollviewFromArray(item->mCategoryItems);
    else
        showNoTeasers();
    if (item->didLoadItems && item->didReachLastIndex)
        return;
    showProgress();
    // pagerPageAppended ignores any page whose row no longer equals m_subCategoryIndex. A late
    // answer for a subcategory left behind therefore does not replace the rows.
    m_pager.getCategoryItemsForSectionwithURL(item->mURL, m_pager.indexPathForSubcategory(index));
}

void VelCategoryViewController::setImagesInScrollviewFromArray(const RecipeTeaserListPtr &teasers)
{
    switch (m_pager.loadMode()) {
    case VelLoadMode::Channels:
        // A null list is replaced by an empty one, so numberOfRowsInSection has a list to count.
        m_imageListingArray = m_selectedSubCategoryDetails = teasers ? teasers : std::make_shared<RecipeTeaserList>();
        break;
    case VelLoadMode::Search:
    case VelLoadMode::Favorites:
        // In these modes the rows are a copy of the last search or favorites answer, and the
        // teasers argument is not used. The caption names the search text or Favorites.
        m_imageListingArray = m_selectedSubCategoryDetails = std::make_shared<RecipeTeaserList>(m_newContentAdded);
        renderCategoryCaptionText(m_pager.loadMode() == VelLoadMode::Search ? searchFilterText() : kFavorites);
        break;
    }
    if (!m_layout)
        return;
    // The table is scrolled to the top before reloading, so a new list is seen from its first row.
    m_layout->table()->scrollToTop(false);
    m_layout->table()->reloadData();
}

void VelCategoryViewController::renderCategoryCaptionText(const QString &text)
{
    if (!m_layout)
        return;
    m_layout->setCaption(text);
    // A usage event is sent only for a channel whose map has both keys. Extra pages have no
    // selected channel and send none.
    if (const std::optional<QVariantMap> channel = selectedChannel();
        channel && channel->contains(QStringLiteral("ChannelTypeArray")) && channel->contains(QStringLiteral("ChannelName")))
        VelUsageEvents::trackLoadSubCategory(channel->value(QStringLiteral("ChannelName")).toString(), text);
}

// ---- Table -----------------------------------------------------------------------------------

int VelCategoryViewController::numberOfRowsInSection(TableView *, int)
{
    // One row per teaser.
    return int(m_selectedSubCategoryDetails->size());
}

TableViewCell *VelCategoryViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    const QString identifier = QString::fromLatin1(VelCategoryCell::kReuseIdentifier);
    auto *cell = static_cast<VelCategoryCell *>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new VelCategoryCell();
    // If tile setup throws, the exception is logged and the cell is still returned.
    try {
        VelCategoryImageView *tile = cell->tile();
        tile->setDelegate(this);
        // The tile's tag is the row shifted by kTagOffset, and the meta tag holds the bare row.
        // Every tile receives the whole list.
        tile->setTag(indexPath.row + VelCategoryImageView::kTagOffset);
        tile->setMetaTag(indexPath.row);
        tile->updateContainerValues(m_selectedSubCategoryDetails);
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "exception" << e.what();
    }
    return cell;
}

void VelCategoryViewController::tableCameToRest()
{
    // Rows grow only in channel mode, and only once the table rests at or past kLoadMoreOffset.
    if (m_pager.loadMode() != VelLoadMode::Channels || thumbnailsTableView()->contentOffset().y() < kLoadMoreOffset)
        return;
    // This flag tells pagerPageAppended to keep the scroll position for the page now requested.
    m_isLazyLoading = true;
    m_pager.loadMoreContentsForCategoryWithIndexPath(m_pager.indexPathForSubcategory(m_subCategoryIndex));
}

// ---- Strip moves -----------------------------------------------------------------------------

void VelCategoryViewController::relayoutScrollViewItemsToFavorite()
{
    // The Favorites page is second to last, in the order fetchCategoryNames gives.
    circularScrollView()->scrollToPage(circularScrollView()->pageCount() - 2, true);
}

void VelCategoryViewController::relayoutScrollViewItemsToSearch()
{
    circularScrollView()->scrollToPage(circularScrollView()->pageCount() - 1, true);
}

void VelCategoryViewController::relayoutPageItems(int page)
{
    circularScrollView()->scrollToPage(page, true);
}

void VelCategoryViewController::sessionEnded()
{
    // Only favorites mode reacts; in other modes the rows do not depend on the session.
    if (m_pager.loadMode() != VelLoadMode::Favorites)
        return;
    m_pager.setLoadMode(VelLoadMode::Channels);
    hideProgress(); // a list still on its way is the ended session's
    showNoTeasers();
    resetToHome();
    if (VelMenuViewController *side = menuViewController())
        side->setSelectedCatIndex(0);
}

void VelCategoryViewController::resetToHome()
{
    if (m_layout)
        m_layout->pageStrip()->scrollToPage(0, true);
}

// ---- Screens presented over this one ---------------------------------------------------------

// Screens of the phone storyboard come from their own parts of the application; one that is not
// there is reported in the log and nothing opens.
bool VelCategoryViewController::presentPhoneScreen(const QString &identifier,
                                                   const std::function<void(ViewController *)> &prepare)
{
    // The delegate property is set before prepare runs, so prepare sees it and can add further
    // properties.
    return presentStoryboardScreen(kPhoneStoryboard, identifier, [this, prepare](ViewController *screen) {
        screen->setProperty("delegate", QVariant::fromValue<QObject *>(this));
        if (prepare)
            prepare(screen);
    });
}

bool VelCategoryViewController::showLoginPage(bool fromControl)
{
    if (!VelNetworkManager::checkInternet())
        return false;
    // With fromControl the login screen opens even for a logged-in user. Otherwise it opens only
    // when the user is logged out.
    if (!fromControl && VelSession::isUserLoggedIn())
        return false;
    return presentPhoneScreen(QStringLiteral("VeliPhoneLoginViewController"), {});
}

void VelCategoryViewController::search()
{
    if (!VelNetworkManager::checkInternet())
        return;
    // A call while the flag is set only clears it, so calls alternate between presenting the
    // search screen and doing nothing.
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
    // With no teasers listed, nothing opens.
    if (m_imageListingArray->isEmpty())
        return;
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    // The selected index and the row list are stored in the shared globals before the info screen
    // is presented.
    globals.setSelectedRecipe(index);
    globals.setSelectedCategortItems(m_selectedSubCategoryDetails);
    presentPhoneScreen(QStringLiteral("VelOtherInfoViewController"),
                       [](ViewController *info) { info->setProperty("buttonTag", 100); });
}

void VelCategoryViewController::menu()
{
    // The selected channel is handed over only in channel mode. When toggle reports true, the
    // strip stops scrolling until viewWillAppear turns it back on.
    if (m_sideMenu.toggle(m_pager.loadMode() == VelLoadMode::Channels ? selectedChannel() : std::nullopt))
        circularScrollView()->setScrollEnabled(false);
}

// ---- Favorites and search --------------------------------------------------------------------

void VelCategoryViewController::loadDataWithFavoritesSelection()
{
    m_pager.dropFirstChannelListUnlessSelected();
    requestFavoritesList();
}

void VelCategoryViewController::favoriteRequestCompleted(const RecipeTeaserList &favorites)
{
    VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>(favorites));
    // The list fetched at start-up only fills the local favorites: the channel's downloads and
    // rows stay.
    if (m_pager.loadMode() != VelLoadMode::Favorites)
        return;
    // Pending delayed calls on this screen, such as the scheduled login page or home reset, are
    // cancelled before the favorites replace the rows.
    DelayedCall::cancelPreviousPerformRequests(this);
    m_pager.clearDownloads();
    m_newContentAdded = favorites;
    setImagesInScrollviewFromArray(nullptr);
}

RecipeGroupList VelCategoryViewController::allFavoriteDetails() const
{
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    // Returns one group holding all favorites, or an empty list when none are stored.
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
    // Results accumulate across answers, while the rows show only this answer's teasers.
    m_allSearchDetails.append(results);
    m_pager.setLoadMode(VelLoadMode::Search);
    // The strip moves to the Search page, and channelSelectionMade keeps these rows when that page
    // settles.
    relayoutScrollViewItemsToSearch();
    setImagesInScrollviewFromArray(nullptr);
}

// ---- Request answers -------------------------------------------------------------------------

void VelCategoryViewController::channelsArrived(const QVariantList &channels)
{
    // During a scroll-driven load the progress stays up.
    if (!m_isLazyLoading)
        hideProgress();
    // An empty answer is reported, but it is still passed to the pager and the pages are rebuilt.
    if (channels.isEmpty())
        showAlert(alertTitle(), QStringLiteral("We did not get any data."), this, QStringLiteral("OK"));
    m_pager.setChannels(channels);
    updateDetailsOnView();
}

void VelCategoryViewController::leaveEmptyFavorites()
{
    // Empty favorites send the strip home and mark the first menu entry selected.
    resetToHome();
    if (VelMenuViewController *side = menuViewController())
        side->setSelectedCatIndex(0);
}
