/*
 * Runs the browse screen. It builds the strip and table, requests channels and favorites on load,
 * and turns each answer into pager sections before updateDetailsOnView redraws the strip and table
 * for the current load mode. As the strip's selection target, it maps a chosen tab to a channel in
 * the pager or to the favorites or search path. The pager reports replaced and loaded sections and
 * appended pages back through the pager methods. pagerScreenVisible records a reload missed while
 * covered, so that viewWillAppear can make it. The table has one row per section, with a header
 * from VelBrowseSectionHeader.
 */
#include "browse/VelBrowseViewController.h"

#include "account/VelTopBarController.h"
#include "account/VelTopBarView.h"
#include "app/VelAppGlobals.h"
#include "app/VelStyle.h"
#include "app/VelUsageEvents.h"
#include "browse/VelBrowseSectionHeader.h"
#include "browse/VelBrowseView.h"
#include "browse/VelCustomChannelCell.h"
#include "browse/VelRecipeCell.h"
#include "model/RecipeTeaser.h"
#include "recipe/VelRecipeThumbnail.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "service/VelFavoritesStore.h"
#include "service/VelNetworkManager.h"
#include "service/VelSession.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {
// Used both by the base and for presenting the search screen.
const auto kMainStoryboard = QStringLiteral("MainStoryboard");
// The fixed 1024-wide layout matches the 1024 the strip's centring and wrap arithmetic assume.
constexpr qreal kScreenWidth = 1024;
constexpr qreal kScreenHeight = 768;
} // namespace

VelBrowseViewController::VelBrowseViewController()
    : VelRootScreenCore(this, VelChannelPager::Form::Tablet, kMainStoryboard,
                        QStringLiteral("ViewVideoController"))
{
}

VelBrowseViewController::~VelBrowseViewController()
{
    // Pairs with prepareCastSession in viewDidLoad.
    endCastSession();
}

TableView *VelBrowseViewController::table() const
{
    // Null until viewDidLoad creates the browse view, which is why several callers check it.
    return m_browseView ? m_browseView->browseTableView() : nullptr;
}

void VelBrowseViewController::loadView()
{
    auto *root = new View(QRectF(0, 0, kScreenWidth, kScreenHeight));
    root->setBackgroundColor(VelStyle::kRowBackground);
    setView(root);
}

void VelBrowseViewController::viewDidLoad()
{
    VelBaseController::viewDidLoad();
    // Placed below the top bar, filling the rest of the screen.
    m_browseView = new VelBrowseView(QRectF(0, VelTopBarView::kHeight, kScreenWidth,
                                            kScreenHeight - VelTopBarView::kHeight));
    m_browseView->setBackgroundColor(QColor(48, 52, 58));
    view()->addSubview(m_browseView);
    TableView *tableView = table();
    tableView->setBackgroundColor(VelStyle::kRowBackground);
    tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView->setRowHeight(kRowHeight);
    tableView->setSectionHeaderHeight(kHeaderHeight);
    // Wired before any data loads, so pager callbacks can reload the table.
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    prepareCasting();

    m_pager.setLoadMode(VelLoadMode::Channels);
    m_isFavoriteButtonTapped = false;
    // The table starts empty until answers arrive.
    m_pager.setSections({});
    showProgress();
    // Favorites are requested while the mode is still Channels, so divideRecipesIntoSections files
    // them as favorites.
    loadDataWithFavoritesSelection();
    fetchChannelList();
}

void VelBrowseViewController::fetchChannelList()
{
    // If the request cannot start, the table is emptied and the progress overlay hidden so it does
    // not stay up.
    if (requestChannelList())
        return;
    m_pager.emptySections();
    hideProgress();
}

QStringList VelBrowseViewController::fetchCategoryNames() const
{
    // Channels come first, so Favorites and Search are names m-2 and m-1, the names the strip's
    // copies at positions 0 and 1 show.
    return m_pager.channelNames() << QStringLiteral("Favorites") << QStringLiteral("Search");
}

void VelBrowseViewController::showLoginPage()
{
    if (VelTopBarController *bar = topBarController())
        bar->navigateToLoginScreen(nullptr);
}

// ---- Channel selection -------------------------------------------------------------------

void VelBrowseViewController::channelSelectionMade(Label *label)
{
    // A null label stands for the first channel, as sent by updateDetailsOnView after repopulating
    // the strip.
    const int index = label ? label->tag() : 0;
    if (!label)
        hideProgress();
    // Indexes below the channel count are plain channels. Anything else is the Favorites or Search
    // tab.
    if (index < m_pager.allChannelDetails().size()) {
        m_pager.selectChannel(index);
        return;
    }
    m_pager.selectChannel(index);
    // Offline, the tab shows an empty table instead of loading.
    if (!VelNetworkManager::checkInternet()) {
        m_pager.emptySections();
        return;
    }
    loadDataWithSearchSelection();
    const QString text = label ? label->text() : QString();
    // The labels show upper-cased names, so the comparison upper-cases too.
    if (text == QStringLiteral("Search").toUpper())
        showSearchScreen();
    else if (text == QStringLiteral("Favorites").toUpper())
        showFavoritesOrLogin();
}

void VelBrowseViewController::showSearchScreen()
{
    m_pager.setLoadMode(VelLoadMode::Search);
    presentStoryboardScreen(kMainStoryboard, QStringLiteral("SearchViewController"));
}

void VelBrowseViewController::showFavoritesOrLogin()
{
    // A non-empty session ID counts as signed in. Otherwise the login page follows 100 ms later.
    if (!VelSession::sessionID().isEmpty()) {
        m_pager.setLoadMode(VelLoadMode::Favorites);
        loadDataWithFavoritesSelection();
        return;
    }
    DelayedCall::perform(this, 100, [this] { showLoginPage(); });
}

bool VelBrowseViewController::loadDataWithSearchSelection()
{
    // Always reports success.
    m_pager.dropFirstChannelListUnlessSelected();
    return true;
}

// ---- Redisplay ---------------------------------------------------------------------------

void VelBrowseViewController::updateDetailsOnView()
{
    // Nothing is drawn until channels are known.
    if (m_pager.allChannelDetails().isEmpty())
        return;
    // Only on the first redraw with channels: the strip is snapped and the login page follows
    // after one second.
    if (!m_didLoadChannels) {
        m_browseView->setDefaultValue();
        m_didLoadChannels = true;
        DelayedCall::perform(this, 1000, [this] { showLoginPage(); });
    }
    switch (m_pager.loadMode()) {
    case VelLoadMode::Channels:
        // Rebuilding the strip resets it to the first channel without reporting back, so the first
        // channel is then chosen directly.
        m_browseView->populateCategoryNamesInView(fetchCategoryNames(), this);
        channelSelectionMade(nullptr);
        break;
    case VelLoadMode::Search:
        m_pager.setSections(VelBrowseSection::fromGroups(m_allSearchDetails));
        // Counts teasers across all groups. The favorites branch stores the group count instead,
        // and only the search header reads this value.
        m_totalSearchRecipesCount = RecipeGroups::teaserCount(m_allSearchDetails);
        m_browseView->selectSearchCategory();
        table()->reloadData();
        break;
    case VelLoadMode::Favorites:
        hideProgress();
        m_allSearchDetails.clear();
        VelUsageEvents::trackButton(VelUsageEvents::ViewFavorites);
        m_pager.setSections(VelBrowseSection::fromGroups(m_allFavoriteDetails));
        m_totalSearchRecipesCount = int(m_allFavoriteDetails.size());
        m_browseView->selectFavoriteCategory();
        table()->reloadData();
        break;
    }
}

void VelBrowseViewController::pagerSectionsReplaced(bool scrollToTop)
{
    if (!table())
        return;
    // The table may not exist yet before viewDidLoad.
    if (scrollToTop)
        table()->scrollToTop(true);
    table()->reloadData();
}

void VelBrowseViewController::pagerSectionLoaded(int section)
{
    TableView *tableView = table();
    if (!tableView->delegate() || !tableView->dataSource())
        return;
    // Later sections reload alone. Section 0 or 1 reloads everything and returns to the top.
    if (section > 1) {
        tableView->reloadSections({section});
    } else {
        tableView->reloadData();
        tableView->scrollToTop(true);
    }
}

void VelBrowseViewController::pagerPageAppended(const IndexPath &indexPath)
{
    // qobject_cast yields null for a cell of another type or none, and such a case is skipped.
    if (auto *cell = qobject_cast<VelCustomChannelCell *>(table()->cellForRowAtIndexPath(indexPath)))
        cell->adjustContentOffsetWithIndexPath(indexPath);
}

bool VelBrowseViewController::isVisibleScreen() const
{
    Window *window = Window::keyWindow();
    if (!window)
        return false;
    ViewController *top = window->topViewController();
    // A navigation stack is unwrapped to its top screen before the presented chain is followed.
    if (auto *nav = qobject_cast<NavigationController *>(top))
        top = nav->topViewController().get();
    // A screen presented over this one (the video, an ad, search) covers it.
    while (top && top->presentedViewController())
        top = top->presentedViewController().get();
    return top == this;
}

bool VelBrowseViewController::pagerScreenVisible()
{
    const bool visible = isVisibleScreen();
    // Latches: once a reload is missed it stays owed until viewWillAppear consumes it.
    m_reloadOnAppear = m_reloadOnAppear || !visible;
    return visible;
}

void VelBrowseViewController::viewWillAppear(bool animated)
{
    VelBaseController::viewWillAppear(animated);
    // Pages that arrived under another screen are shown now, without moving the table.
    if (std::exchange(m_reloadOnAppear, false) && table())
        table()->reloadData();
}

void VelBrowseViewController::loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath)
{
    m_pager.loadMoreContentsForCategoryWithIndexPath(indexPath);
}

// ---- Favorites and search ----------------------------------------------------------------

void VelBrowseViewController::loadDataWithFavoritesSelection()
{
    m_pager.dropFirstChannelListUnlessSelected();
    // Cleared so the answer's groups start fresh rather than appending to the previous list.
    m_allFavoriteDetails.clear();
    if (!requestFavoritesList())
        m_pager.emptySections();
}

void VelBrowseViewController::favoriteRequestCompleted(const RecipeTeaserList &favorites)
{
    // Drops pending delayed calls on this controller, such as the delayed login page.
    DelayedCall::cancelPreviousPerformRequests(this);
    m_pager.clearDownloads();
    // Also published globally as the favorites list.
    VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>(favorites));
    divideRecipesIntoSections(favorites);
}

void VelBrowseViewController::searchRequestCompleted(const RecipeTeaserList &results)
{
    qCInfo(lcBrowse).noquote() << "searchRequestCompleted" << results.size() << Log::redact(searchURL());
    DelayedCall::cancelPreviousPerformRequests(this);
    m_pager.clearDownloads();
    divideRecipesIntoSections(results);
}

void VelBrowseViewController::scrollSearchResultsToTop()
{
    if (table())
        table()->scrollToTop(false);
}

void VelBrowseViewController::divideRecipesIntoSections(const RecipeTeaserList &added)
{
    // The mode picks the list, so answers arriving in Channels or Favorites mode extend the
    // favorites.
    RecipeGroupList &target = m_pager.loadMode() == VelLoadMode::Search ? m_allSearchDetails : m_allFavoriteDetails;
    target = RecipeGroups::appended(target, added);
    updateDetailsOnView();
}

// ---- Request answers ---------------------------------------------------------------------

void VelBrowseViewController::channelsArrived(const QVariantList &channels)
{
    hideProgress();
    m_pager.setChannels(channels);
    updateDetailsOnView();
}

void VelBrowseViewController::emptyFavoritesArrived()
{
    // An empty favorites answer also empties the shared favorites store.
    VelFavoritesStore::sharedStore().clear();
}

void VelBrowseViewController::leaveEmptyFavorites()
{
    updateDetailsOnView();
}

void VelBrowseViewController::didDeSelectFilterView(VelFiltersView *, int filterID)
{
    qCInfo(lcBrowse) << "didDeSelectFilterView: filter" << filterID;
}

void VelBrowseViewController::didRemoveAllFilters(VelFiltersView *)
{
    qCInfo(lcBrowse) << "didRemoveAllFilters";
}

// ---- Table -------------------------------------------------------------------------------

int VelBrowseViewController::numberOfSectionsInTableView(TableView *)
{
    // One section per pager item, each with a single row (see numberOfRowsInSection) whose channel
    // cell holds all of that section's teasers.
    return int(m_pager.itemsForChannel().size());
}

int VelBrowseViewController::numberOfRowsInSection(TableView *, int)
{
    return 1;
}

TableViewCell *VelBrowseViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const QString identifier = QString::fromLatin1(VelCustomChannelCell::kReuseIdentifier);
    auto *cell = static_cast<VelCustomChannelCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    // A new cell is made only when none can be reused.
    if (!cell)
        cell = new VelCustomChannelCell(identifier, this);
    // An exception while filling the cell is logged, and the cell is still returned, so the table
    // always gets one.
    try {
        const VelBrowseSectionList sections = m_pager.itemsForChannel();
        if (indexPath.section < sections.size()) {
            const VelBrowseSection &section = sections.at(indexPath.section);
            // Only channel rows carry a start index; groups start at 0.
            const int startIndex = section.channelItem ? int(section.channelItem->mStartIndex) : 0;
            // A reused row is emptied too, or it would show the tiles of the row it came from.
            cell->setItemsCategory(sections);
            cell->updateSectionContentsWithStartIndex(startIndex, section.teasers(), indexPath);
        }
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "exception" << e.what();
    }
    return cell;
}

View *VelBrowseViewController::viewForHeaderInSection(TableView *tableView, int section)
{
    // Built fresh for each request from the current mode, sections and count, with this controller
    // as filters delegate.
    return VelBrowseSectionHeader::make(
        tableView->frame().width(),
        {m_pager.loadMode(), m_pager.itemsForChannel(), m_totalSearchRecipesCount, this}, section);
}

// ---- Casting -------------------------------------------------------------------------------

void VelBrowseViewController::prepareCasting()
{
    // The top bar's button takes the size of its picture, centred where it was.
    if (Button *button = castButton()) {
        // The button is resized to the icon's size and re-centred vertically on its old centre.
        const QSizeF size = ImageNamed::image(QStringLiteral("icon-cast-identified.png")).size();
        const QPointF centre = button->frame().center();
        button->setFrame(QRectF(button->frame().x(), centre.y() - size.height() / 2, size.width(), size.height()));
    }
    prepareCastSession(false);
}

Button *VelBrowseViewController::castButton()
{
    VelTopBarController *bar = topBarController();
    // Null when the top bar or its view is absent.
    return bar && bar->topBarView() ? bar->topBarView()->castButton() : nullptr;
}

bool VelBrowseViewController::showsFirstRowPictures() const
{
    TableView *rows = m_browseView ? m_browseView->browseTableView() : nullptr;
    const auto *row = rows ? qobject_cast<VelCustomChannelCell *>(rows->cellForRowAtIndexPath(IndexPath::forRow(0, 0)))
                           : nullptr;
    const QList<TableViewCell *> tiles = row ? row->recipeTable()->visibleCells() : QList<TableViewCell *>();
    // True only when row 0 exists and every visible tile shows a non-null, unhidden picture. No
    // visible tiles gives false.
    return !tiles.isEmpty() && std::all_of(tiles.cbegin(), tiles.cend(), [](TableViewCell *tile) {
        const auto *cell = qobject_cast<VelRecipeCell *>(tile);
        const ImageView *picture = cell && cell->recipeThumbnail() ? cell->recipeThumbnail()->recipeImage() : nullptr;
        return picture && !picture->isHidden() && !picture->image().isNull();
    });
}
