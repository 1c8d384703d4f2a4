#include "browse/VelBrowseViewController.h"

#include "account/VelTopBarController.h"
#include "account/VelTopBarView.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "app/VelUserDefaultsKeys.h"
#include "browse/VelBrowseView.h"
#include "browse/VelCustomChannelCell.h"
#include "cast/VelCastSessionController.h"
#include "model/RecipeTeaser.h"
#include "model/RecipeTeaserParser.h"
#include "model/VelFilterItem.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "search/VelFiltersView.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <exception>

namespace {
const auto kMainStoryboard = QStringLiteral("MainStoryboard");
const auto kTitle = QStringLiteral("Brantell");
constexpr int kGroupSize = 4;
constexpr qreal kScreenWidth = 1024;
constexpr qreal kScreenHeight = 768;

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

VelBrowseViewController::VelBrowseViewController() = default;

VelBrowseViewController::~VelBrowseViewController()
{
    m_castSession.reset();
    if (m_pendingOperations)
        m_pendingOperations->downloadOperationsQueue()->cancelAllOperations();
}

VelQueueOperations &VelBrowseViewController::pendingOperations()
{
    if (!m_pendingOperations)
        m_pendingOperations = std::make_unique<VelQueueOperations>();
    return *m_pendingOperations;
}

TableView *VelBrowseViewController::table() const
{
    return m_browseView ? m_browseView->browseTableView() : nullptr;
}

void VelBrowseViewController::loadView()
{
    auto *root = new View(QRectF(0, 0, kScreenWidth, kScreenHeight));
    root->setBackgroundColor(QColor(57, 64, 70));
    setView(root);
}

void VelBrowseViewController::viewDidLoad()
{
    VelBaseController::viewDidLoad();
    m_browseView = new VelBrowseView(QRectF(0, VelTopBarView::kHeight, kScreenWidth,
                                            kScreenHeight - VelTopBarView::kHeight));
    m_browseView->setBackgroundColor(QColor(48, 52, 58));
    view()->addSubview(m_browseView);
    TableView *tableView = table();
    tableView->setBackgroundColor(QColor(57, 64, 70));
    tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView->setRowHeight(kRowHeight);
    tableView->setSectionHeaderHeight(kHeaderHeight);
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    prepareCasting();

    m_kLoadController = 1;
    m_isFavoriteButtonTapped = false;
    m_itemsForChannel.clear();
    m_tempChannelItemsCollection.clear();
    showProgress();
    loadDataWithFavoritesSelection();
    fetchChannelList();
}

void VelBrowseViewController::showProgress()
{
    ProgressOverlay::showOverlayAddedTo(view(), true);
}

void VelBrowseViewController::hideProgress()
{
    if (isViewLoaded())
        ProgressOverlay::hideOverlayForView(view(), true);
}

void VelBrowseViewController::setSections(const VelBrowseSectionList &sections)
{
    m_itemsForChannel = sections;
    m_tempChannelItemsCollection = sections;
}

void VelBrowseViewController::emptySectionsAndReload()
{
    setSections({});
    if (table())
        table()->reloadData();
}

void VelBrowseViewController::fetchChannelList()
{
    if (!VelNetworkManager::checkInternet()) {
        emptySectionsAndReload();
        hideProgress();
        return;
    }
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForChannelCategories();
}

QStringList VelBrowseViewController::fetchCategoryNames() const
{
    QStringList names;
    for (const QVariantMap &channel : m_allChannelDetails)
        names << channel.value(QLatin1String(kChannelName)).toString();
    names << QStringLiteral("Favorites") << QStringLiteral("Search");
    return names;
}

void VelBrowseViewController::showLoginPage()
{
    if (VelTopBarController *bar = topBarController())
        bar->navigateToLoginScreen(nullptr);
}

// ---- Channel selection -------------------------------------------------------------------

void VelBrowseViewController::channelSelectionMade(Label *label)
{
    m_selectedChannel = label ? label->tag() : 0;
    if (!label)
        hideProgress();
    if (m_selectedChannel >= m_allChannelDetails.size()) {
        if (!VelNetworkManager::checkInternet()) {
            emptySectionsAndReload();
            return;
        }
        loadDataWithSearchSelection();
        const QString text = label ? label->text() : QString();
        if (text == QStringLiteral("Search").toUpper())
            showSearchScreen();
        else if (text == QStringLiteral("Favorites").toUpper())
            showFavoritesOrLogin();
        return;
    }
    try {
        m_kLoadController = 1;
        cancelAllOperations();
        setSections({});
        const QVariantMap &channel = m_allChannelDetails.at(m_selectedChannel);
        if (channel.contains(QLatin1String(kChannelTypeArray))) {
            VelBrowseSectionList sections;
            for (const ChannelItemPtr &item : channel.value(QLatin1String(kChannelTypeArray)).value<ChannelItemList>())
                sections.append(VelBrowseSection{item, nullptr});
            setSections(sections);
            m_channelItemsIndex = 0;
            table()->scrollToTop(true);
            table()->reloadData();
        }
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "channelSelectionMade: exception" << e.what();
    }
    if (!VelNetworkManager::checkInternet()) {
        emptySectionsAndReload();
        return;
    }
    if (!m_itemsForChannel.isEmpty() && m_itemsForChannel.first().teasers()->isEmpty())
        showProgress();
    loadDataForAllChannels();
}

void VelBrowseViewController::showSearchScreen()
{
    m_kLoadController = 2;
    if (!Storyboard::isRegistered(kMainStoryboard, QStringLiteral("SearchViewController"))) {
        qCInfo(lcBrowse) << "channelSelectionMade: no search screen registered";
        return;
    }
    presentViewController(Storyboard::storyboardWithName(kMainStoryboard)
                              .instantiateViewControllerWithIdentifier(QStringLiteral("SearchViewController")),
                          true);
}

void VelBrowseViewController::showFavoritesOrLogin()
{
    if (!UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty()) {
        m_kLoadController = 3;
        loadDataWithFavoritesSelection();
        return;
    }
    DelayedCall::perform(this, 100, [this] { showLoginPage(); });
}

void VelBrowseViewController::dropFirstChannelListUnlessSelected()
{
    if (m_selectedChannel != 0 && !m_allChannelDetails.isEmpty())
        m_allChannelDetails.first().remove(QLatin1String(kChannelTypeArray));
}

bool VelBrowseViewController::loadDataWithSearchSelection()
{
    dropFirstChannelListUnlessSelected();
    return true;
}

// ---- Redisplay ---------------------------------------------------------------------------

void VelBrowseViewController::updateDetailsOnView()
{
    if (m_allChannelDetails.isEmpty())
        return;
    if (!m_didLoadChannels) {
        m_browseView->setDefaultValue();
        m_didLoadChannels = true;
        DelayedCall::perform(this, 1000, [this] { showLoginPage(); });
    }
    switch (m_kLoadController) {
    case 1:
        m_browseView->populateCategoryNamesInView(fetchCategoryNames(), this);
        channelSelectionMade(nullptr);
        break;
    case 2:
        setSections(sectionsFromGroups(m_allSearchDetails));
        m_totalSearchRecipesCount = teaserCount(m_allSearchDetails);
        m_browseView->selectSearchCategory();
        table()->reloadData();
        break;
    case 3:
        hideProgress();
        m_allSearchDetails.clear();
        VelUsageEvents::trackButton(VelUsageEvents::ViewFavorites);
        setSections(sectionsFromGroups(m_allFavoriteDetails));
        m_totalSearchRecipesCount = int(m_allFavoriteDetails.size());
        m_browseView->selectFavoriteCategory();
        table()->reloadData();
        break;
    default:
        break;
    }
}

VelBrowseSectionList VelBrowseViewController::sectionsFromGroups(const RecipeGroupList &groups)
{
    VelBrowseSectionList sections;
    for (const RecipeTeaserListPtr &group : groups)
        sections.append(VelBrowseSection{nullptr, group});
    return sections;
}

int VelBrowseViewController::teaserCount(const RecipeGroupList &groups)
{
    int count = 0;
    for (const RecipeTeaserListPtr &group : groups)
        count += group ? int(group->size()) : 0;
    return count;
}

// ---- Favorites and search ----------------------------------------------------------------

void VelBrowseViewController::loadDataWithFavoritesSelection()
{
    dropFirstChannelListUnlessSelected();
    m_allFavoriteDetails.clear();
    if (!VelNetworkManager::checkInternet()) {
        emptySectionsAndReload();
        return;
    }
    showProgress();
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForFavList();
}

void VelBrowseViewController::clearDownloads()
{
    DelayedCall::cancelPreviousPerformRequests(this);
    cancelAllOperations();
    VelQueueOperations &operations = pendingOperations();
    operations.downloadInProgress().clear();
    operations.pendingOperations().clear();
}

void VelBrowseViewController::favoriteRequestCompleted(const RecipeTeaserList &favorites)
{
    clearDownloads();
    m_newContentAdded = favorites;
    VelAppGlobals::sharedAppGlobals().setMFavoritesArray(std::make_shared<RecipeTeaserList>(favorites));
    divideRecipesIntoSections();
}

void VelBrowseViewController::searchRequestCompleted(const RecipeTeaserList &results)
{
    clearDownloads();
    m_newContentAdded = results;
    divideRecipesIntoSections();
}

void VelBrowseViewController::divideRecipesIntoSections()
{
    RecipeGroupList &target = m_kLoadController == 2 ? m_allSearchDetails : m_allFavoriteDetails;
    RecipeTeaserListPtr group;
    bool toppingUp = false;
    if (!target.isEmpty() && target.last() && target.last()->size() != kGroupSize) {
        group = std::make_shared<RecipeTeaserList>(*target.last());
        toppingUp = true;
    } else {
        group = std::make_shared<RecipeTeaserList>();
    }
    auto store = [&] {
        if (toppingUp) {
            target.last() = group;
            toppingUp = false;
        } else {
            target.append(group);
        }
        group = std::make_shared<RecipeTeaserList>();
    };
    for (int i = 0; i < m_newContentAdded.size(); ++i) {
        group->append(m_newContentAdded.at(i));
        if (group->size() == kGroupSize || i == m_newContentAdded.size() - 1)
            store();
    }
    m_newContentAdded.clear();
    updateDetailsOnView();
}

// ---- Downloads ---------------------------------------------------------------------------

void VelBrowseViewController::cancelAllOperations()
{
    pendingOperations().downloadOperationsQueue()->cancelAllOperations();
}

void VelBrowseViewController::suspendAllOperations()
{
    pendingOperations().downloadOperationsQueue()->setSuspended(true);
}

void VelBrowseViewController::resumeAllOperations()
{
    pendingOperations().downloadOperationsQueue()->setSuspended(false);
}

void VelBrowseViewController::loadDataForAllChannels()
{
    VelQueueOperations::OperationTable &inProgress = pendingOperations().downloadInProgress();
    for (const HttpGetOperationPtr &operation : std::as_const(inProgress))
        operation->cancel();
    inProgress.clear();
    if (m_tempChannelItemsCollection.isEmpty()) {
        if (m_selectedChannel < m_allChannelDetails.size()) {
            const QVariantMap &channel = m_allChannelDetails.at(m_selectedChannel);
            if (channel.contains(QLatin1String(kChannelURL)))
                getChannelItemsForRowWithURL(channel.value(QLatin1String(kChannelURL)).toString(),
                                             IndexPath::forRow(m_selectedChannel, 0));
        }
        return;
    }
    requestPagesForUnloadedSubcategories();
}

void VelBrowseViewController::requestPagesForUnloadedSubcategories()
{
    for (int i = 0; i < m_tempChannelItemsCollection.size(); ++i) {
        const ChannelItemPtr &item = m_tempChannelItemsCollection.at(i).channelItem;
        if (item && !item->didLoadItems)
            getCategoryItemsForSectionwithURL(item->mURL, IndexPath::forRow(0, i));
    }
}

void VelBrowseViewController::getChannelItemsForRowWithURL(const QString &url, const IndexPath &indexPath)
{
    VelQueueOperations &operations = pendingOperations();
    if (operations.downloadInProgress().contains(indexPath))
        return;
    if (!VelNetworkManager::checkInternet()) {
        emptySectionsAndReload();
        return;
    }
    const QVariantMap &channel = m_allChannelDetails.at(indexPath.row);
    if (channel.contains(QLatin1String(kChannelName)))
        VelUsageEvents::trackLoadCategory(channel.value(QLatin1String(kChannelName)).toString());
    const QUrl address(url, QUrl::TolerantMode);
    if (!isWebAddress(address)) {
        qCWarning(lcBrowse) << "getChannelItemsForRowWithURL: not a web address" << Log::redact(url);
        return;
    }
    HttpGetOperationPtr operation = HttpGetOperation::create(address);
    const int row = indexPath.row;
    operation->setCompletion([this, row](HttpGetOperation *, const QByteArray &body) {
        handleChannelListAnswer(row, body);
    });
    operations.downloadInProgress().insert(indexPath, operation);
    operations.downloadOperationsQueue()->addOperation(operation);
}

void VelBrowseViewController::handleChannelListAnswer(int row, const QByteArray &body)
{
    if (row >= m_allChannelDetails.size())
        return; // the channel list changed meanwhile
    QVariantMap &channel = m_allChannelDetails[row];
    const QJsonObject root = QJsonDocument::fromJson(QString::fromLatin1(body).toUtf8()).object();
    if (root.contains(QLatin1String("channels"))) {
        ChannelItemList items;
        for (const QJsonValue &entry : root.value(QLatin1String("channels")).toArray()) {
            const QJsonObject object = entry.toObject();
            auto item = std::make_shared<ChannelItem>();
            item->mCategoryName = object.value(QLatin1String("name")).toString();
            item->mURL = object.value(QLatin1String("url")).toString();
            item->mParentCategoryName = channel.value(QLatin1String(kChannelName)).toString();
            items.append(item);
        }
        channel.insert(QLatin1String(kChannelTypeArray), QVariant::fromValue(items));
        // The rows change only for the channel still shown in channel mode.
        if (row == m_selectedChannel && m_kLoadController == 1) {
            setSections({});
            dropFirstChannelListUnlessSelected();
            VelBrowseSectionList sections;
            for (const ChannelItemPtr &item : items)
                sections.append(VelBrowseSection{item, nullptr});
            setSections(sections);
            table()->reloadData();
            requestPagesForUnloadedSubcategories();
        }
    }
    if (row == m_selectedChannel && m_kLoadController == 1)
        showProgress();
    pendingOperations().downloadInProgress().remove(IndexPath::forRow(row, 0));
}

void VelBrowseViewController::getCategoryItemsForSectionwithURL(const QString &url, const IndexPath &indexPath)
{
    if (!VelNetworkManager::checkInternet()) {
        emptySectionsAndReload();
        return;
    }
    if (indexPath.section >= m_tempChannelItemsCollection.size())
        return;
    const ChannelItemPtr item = m_tempChannelItemsCollection.at(indexPath.section).channelItem;
    if (!item)
        return;
    const QUrl address(url + QStringLiteral("&start-index=%1&max-results=20").arg(item->mStartIndex),
                       QUrl::TolerantMode);
    if (!isWebAddress(address)) {
        qCWarning(lcBrowse) << "getCategoryItemsForSectionwithURL: not a web address" << Log::redact(url);
        return;
    }
    HttpGetOperationPtr operation = HttpGetOperation::create(address);
    operation->setCompletion([this, indexPath, item](HttpGetOperation *, const QByteArray &body) {
        handlePageAnswer(indexPath, item, body);
    });
    VelQueueOperations &operations = pendingOperations();
    operations.downloadInProgress().insert(indexPath, operation);
    operations.downloadOperationsQueue()->addOperation(operation);
}

void VelBrowseViewController::handlePageAnswer(const IndexPath &indexPath, const ChannelItemPtr &item,
                                               const QByteArray &body)
{
    const int s = indexPath.section;
    // A page belongs to the subcategory it was asked for: after a channel change the same
    // section number names another row, which must not receive it.
    if (s >= m_itemsForChannel.size() || m_itemsForChannel.at(s).channelItem != item) {
        qCInfo(lcBrowse) << "getCategoryItemsForSectionwithURL: answer for a row no longer shown dropped";
        return;
    }
    RecipeTeaserParser parser(0);
    parser.mRequestClass = 1;
    parser.aChannelItem = item.get();
    item->appendPage(parser.parserWithData(body, s));
    if (s == 0)
        m_channelItemsIndex = 0;
    reloadBrowseTableView({s});
    if (auto *cell = qobject_cast<VelCustomChannelCell *>(table()->cellForRowAtIndexPath(indexPath)))
        cell->adjustContentOffsetWithIndexPath(indexPath);
    pendingOperations().downloadInProgress().remove(indexPath);
}

bool VelBrowseViewController::isVisibleScreen() const
{
    Window *window = Window::keyWindow();
    if (!window)
        return false;
    ViewController *top = window->topViewController();
    if (auto *nav = qobject_cast<NavigationController *>(top))
        top = nav->topViewController().get();
    return top == this;
}

void VelBrowseViewController::reloadBrowseTableView(const QList<int> &sections)
{
    if (!isVisibleScreen())
        return;
    try {
        const int before = m_channelItemsIndex++;
        if (before > 1 || m_channelItemsIndex == m_itemsForChannel.size())
            hideProgress();
        TableView *tableView = table();
        if (!tableView->delegate() || !tableView->dataSource())
            return;
        if (!sections.isEmpty() && sections.first() > 1) {
            tableView->reloadSections(sections);
        } else {
            tableView->reloadData();
            tableView->scrollToTop(true);
        }
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "reloadBrowseTableView: exception" << e.what();
    }
}

void VelBrowseViewController::loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath)
{
    if (indexPath.section >= m_tempChannelItemsCollection.size())
        return;
    const ChannelItemPtr item = m_tempChannelItemsCollection.at(indexPath.section).channelItem;
    if (!item || item->didReachLastIndex)
        return;
    getCategoryItemsForSectionwithURL(item->mURL, indexPath);
    VelUsageEvents::trackLoadMore();
}

// ---- Request answers ---------------------------------------------------------------------

void VelBrowseViewController::didRecieveDataSuccessfully(const QVariant &data, int requestType)
{
    hideProgress();
    if (requestType == VelRequestType::ChannelCategories) {
        m_allChannelDetails.clear();
        for (const QVariant &channel : data.toList())
            m_allChannelDetails.append(channel.toMap());
        updateDetailsOnView();
        return;
    }
    if (requestType != VelRequestType::FavoriteList)
        return;
    const RecipeTeaserList favorites = data.value<RecipeTeaserList>();
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    if (!favorites.isEmpty()) {
        if (globals.mFavoritesArray())
            globals.mFavoritesArray()->clear();
        favoriteRequestCompleted(favorites);
    } else if (m_kLoadController == 3) {
        if (globals.mFavoritesArray())
            globals.mFavoritesArray()->clear();
        showAlert(kTitle, QStringLiteral("No videos to list for now."), this, QStringLiteral("Ok"));
    }
}

void VelBrowseViewController::didFailWithMessage(const QString &, int)
{
    hideProgress();
}

void VelBrowseViewController::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    if (buttonIndex == 0 && m_kLoadController == 3 && (!favorites || favorites->isEmpty())) {
        m_kLoadController = 1;
        updateDetailsOnView();
    }
}

void VelBrowseViewController::didDeSelectFilterView(VelFiltersView *, int filterID)
{
    qCInfo(lcBrowse) << "didDeSelectFilterView: filter" << filterID;
}

void VelBrowseViewController::didRemoveAllFilters(VelFiltersView *)
{
    qCInfo(lcBrowse) << "didRemoveAllFilters";
}

// ---- Playback ----------------------------------------------------------------------------

void VelBrowseViewController::launchAdViewController()
{
    if (!Storyboard::isRegistered(kMainStoryboard, QStringLiteral("YuMeAdViewController"))) {
        // Without an ad screen the video starts as the ad screen's dismissal would start it.
        qCInfo(lcBrowse) << "launchAdViewController: no ad screen registered, starting the video";
        didDismissAdViewController(this);
        return;
    }
    ViewControllerPtr ad = Storyboard::storyboardWithName(kMainStoryboard)
                               .instantiateViewControllerWithIdentifier(QStringLiteral("YuMeAdViewController"));
    ad->setProperty("viewControllerDelegate", QVariant::fromValue<QObject *>(this));
    ad->view()->setBackgroundColor(Qt::transparent);
    presentViewController(ad, false);
}

void VelBrowseViewController::didDismissAdViewController(ViewController *adScreen)
{
    if (!adScreen)
        return;
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    const int index = globals.selectedRecipe();
    if (playlist && index >= 0 && index < playlist->size())
        launchRecipeVideoController(playlist->at(index));
}

void VelBrowseViewController::launchRecipeVideoController(const RecipeTeaserPtr &teaser)
{
    if (!Storyboard::isRegistered(kMainStoryboard, QStringLiteral("ViewVideoController"))) {
        qCInfo(lcBrowse) << "launchRecipeVideoController: no video screen registered";
        return;
    }
    ViewControllerPtr video = Storyboard::storyboardWithName(kMainStoryboard)
                                  .instantiateViewControllerWithIdentifier(QStringLiteral("ViewVideoController"));
    if (!video)
        return;
    m_playVideoVC = video;
    QPointer<ViewController> guarded(video.get());
    NotificationCenter::defaultCenter().addObserver(video.get(), VelNotification::PlaylistIconSelected,
                                                    [guarded](const Notification &) {
        if (guarded)
            QMetaObject::invokeMethod(guarded, "playListIconSelected");
    });
    video->setProperty("aReciepeTeaser", QVariant::fromValue(teaser));
    video->setProperty("delegate", QVariant::fromValue<QObject *>(this));
    presentViewController(video, false);
}

// ---- Table -------------------------------------------------------------------------------

int VelBrowseViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_itemsForChannel.size());
}

int VelBrowseViewController::numberOfRowsInSection(TableView *, int)
{
    return 1;
}

TableViewCell *VelBrowseViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const QString identifier = QString::fromLatin1(VelCustomChannelCell::kReuseIdentifier);
    auto *cell = static_cast<VelCustomChannelCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new VelCustomChannelCell(identifier, this);
    try {
        if (indexPath.section < m_itemsForChannel.size()) {
            const VelBrowseSection &section = m_itemsForChannel.at(indexPath.section);
            const int startIndex = section.channelItem ? int(section.channelItem->mStartIndex) : 0;
            // A reused row is emptied too, or it would show the tiles of the row it came from.
            cell->setItemsCategory(m_itemsForChannel);
            cell->updateSectionContentsWithStartIndex(startIndex, section.teasers(), indexPath);
        }
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "exception" << e.what();
    }
    return cell;
}

View *VelBrowseViewController::viewForHeaderInSection(TableView *tableView, int section)
{
    auto *header = new View(QRectF(0, 0, tableView->frame().width(), kHeaderHeight));
    header->setBackgroundColor(QColor(59, 63, 71));
    auto *label = new Label(QRectF(10, 0, 768, 40));
    label->setTextColor(Qt::white);
    label->setFont(Fonts::font(QStringLiteral("TitilliumWeb-Regular"), 18));
    header->addSubview(label);
    const auto results = QStringLiteral(" %1 - %2 results ");
    switch (m_kLoadController) {
    case 1:
        if (section < m_itemsForChannel.size() && m_itemsForChannel.at(section).channelItem)
            label->setText(m_itemsForChannel.at(section).channelItem->mCategoryName.toUpper());
        break;
    case 3:
        label->setText(section == 0 ? QStringLiteral("MY FAVORITES") : QString());
        break;
    case 2: {
        label->setFrame(QRectF(10, 0, 200, 40));
        auto *filters = new VelFiltersView(QRectF(220, 0, 799, 40));
        filters->setBackgroundColor(Qt::transparent);
        filters->setDelegate1(this);
        if (VelFilterItemListPtr chosen = VelAppGlobals::sharedAppGlobals().mFiltersArray()) {
            for (const VelFilterItemPtr &filter : std::as_const(*chosen))
                filters->updateSelectionViewWithTitle(filter->filterTitle, filter->filterID);
        }
        header->addSubview(filters);
        const int count = int(m_itemsForChannel.size());
        if (section == 0) {
            label->setText(results.arg(1).arg(qMin(m_totalSearchRecipesCount, 12)));
        } else if (section % 3 == 0 && section <= count - 3) {
            label->setText(results.arg(4 * section + 1).arg(4 * section + 12));
        } else {
            filters->setHidden(true);
            label->setText(QString());
        }
        break;
    }
    default:
        break;
    }
    return header;
}

void VelBrowseViewController::scrollViewWillBeginDragging(ScrollView *)
{
    if (m_kLoadController == 1)
        suspendAllOperations();
}

void VelBrowseViewController::scrollViewDidEndDragging(ScrollView *, bool willDecelerate)
{
    if (m_kLoadController != 1 || willDecelerate)
        return;
    m_tempChannelItemsCollection = m_itemsForChannel;
    resumeAllOperations();
}

void VelBrowseViewController::scrollViewDidEndDecelerating(ScrollView *)
{
    if (m_kLoadController == 1)
        resumeAllOperations();
}

// ---- Casting -------------------------------------------------------------------------------

void VelBrowseViewController::prepareCasting()
{
    // The top bar's button takes the size of its picture, centred where it was.
    if (Button *button = castButton()) {
        const QSizeF size = ImageNamed::image(QStringLiteral("icon-cast-identified.png")).size();
        const QPointF centre = button->frame().center();
        button->setFrame(QRectF(button->frame().x(), centre.y() - size.height() / 2, size.width(), size.height()));
    }
    m_castSession = std::make_unique<VelCastSessionController>(this);
    m_castSession->prepare();
}

Button *VelBrowseViewController::castButton()
{
    VelTopBarController *bar = topBarController();
    return bar && bar->topBarView() ? bar->topBarView()->castButton() : nullptr;
}

bool VelBrowseViewController::isCastConnected() const
{
    return m_castSession && m_castSession->isCastConnected();
}

bool VelBrowseViewController::isPlayingMedia() const
{
    return m_castSession && m_castSession->isPlayingMedia();
}

void VelBrowseViewController::startCastDeviceDiscoverTimer()
{
    if (m_castSession)
        m_castSession->startCastDeviceDiscoverTimer();
}

SFCastSessionController *VelBrowseViewController::castSessionController() const
{
    return m_castSession.get();
}

void VelBrowseViewController::castedVideoDidFinish()
{
    if (m_playVideoVC)
        QMetaObject::invokeMethod(m_playVideoVC.get(), "nextVideoStream");
}
