#include "browse/VelChannelPager.h"

#include "app/VelUsageEvents.h"
#include "browse/VelChannelPagerListener.h"
#include "model/RecipeTeaserParser.h"
#include "model/SubcategoryListParser.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"
#include "service/VelEndpoints.h"
#include "service/VelNetworkManager.h"

#include <utility>

VelChannelPager::VelChannelPager(VelChannelPagerListener *listener, QObject *parent, Form form)
    : QObject(parent), m_listener(listener), m_form(form)
{
}

VelChannelPager::~VelChannelPager()
{
    if (m_pendingOperations)
        m_pendingOperations->downloadOperationsQueue()->cancelAllOperations();
}

VelQueueOperations &VelChannelPager::pendingOperations()
{
    if (!m_pendingOperations)
        m_pendingOperations = std::make_unique<VelQueueOperations>();
    return *m_pendingOperations;
}

// ---- Channels ----------------------------------------------------------------------------

void VelChannelPager::setChannels(const QVariantList &channels)
{
    m_allChannelDetails.clear();
    for (const QVariant &channel : channels)
        m_allChannelDetails.append(channel.toMap());
}

QStringList VelChannelPager::channelNames() const
{
    QStringList names;
    for (const QVariantMap &channel : m_allChannelDetails)
        names << channel.value(QLatin1String(kChannelName)).toString();
    return names;
}

void VelChannelPager::selectChannel(int index)
{
    m_selectedChannel = index;
    if (index >= m_allChannelDetails.size())
        return;
    m_loadMode = VelLoadMode::Channels;
    cancelAllOperations();
    setSections({});
    const QVariantMap &channel = m_allChannelDetails.at(index);
    if (channel.contains(QLatin1String(kChannelTypeArray))) {
        setSections(VelBrowseSection::fromRows(channel.value(QLatin1String(kChannelTypeArray)).value<ChannelItemList>()));
        m_channelItemsIndex = 0;
        m_listener->pagerSectionsReplaced(true);
    } else {
        m_listener->pagerSectionsReplaced(false); // the channel before's rows are not this one's
    }
    if (!VelNetworkManager::checkInternet()) {
        emptySections();
        return;
    }
    const bool waiting = m_form == Form::Phone
        ? m_itemsForChannel.isEmpty()
        : !m_itemsForChannel.isEmpty() && m_itemsForChannel.first().teasers()->isEmpty();
    if (waiting)
        m_listener->pagerShowProgress();
    loadDataForAllChannels();
}

// The first channel's rows are kept only while it is selected; it is asked again next time.
void VelChannelPager::dropFirstChannelListUnlessSelected()
{
    if (m_selectedChannel != 0 && !m_allChannelDetails.isEmpty())
        m_allChannelDetails.first().remove(QLatin1String(kChannelTypeArray));
}

// ---- Rows --------------------------------------------------------------------------------

void VelChannelPager::setSections(const VelBrowseSectionList &sections)
{
    m_itemsForChannel = sections;
    m_tempChannelItemsCollection = sections;
}

void VelChannelPager::emptySections()
{
    setSections({});
    m_listener->pagerSectionsReplaced(false);
}

IndexPath VelChannelPager::indexPathForSubcategory(int subcategory) const
{
    return m_form == Form::Phone ? IndexPath::forRow(subcategory, 0) : IndexPath::forRow(0, subcategory);
}

int VelChannelPager::subcategoryOf(const IndexPath &indexPath) const
{
    return m_form == Form::Phone ? indexPath.row : indexPath.section;
}

ChannelItemPtr VelChannelPager::subcategoryAt(int subcategory) const
{
    if (subcategory < 0 || subcategory >= m_tempChannelItemsCollection.size())
        return nullptr;
    return m_tempChannelItemsCollection.at(subcategory).channelItem;
}

// ---- Downloads ---------------------------------------------------------------------------

void VelChannelPager::cancelAllOperations()
{
    m_failureToTell = false; // what failed belongs to rows no longer asked for
    pendingOperations().downloadOperationsQueue()->cancelAllOperations();
}

void VelChannelPager::suspendAllOperations()
{
    pendingOperations().downloadOperationsQueue()->setSuspended(true);
}

void VelChannelPager::resumeAllOperations()
{
    pendingOperations().downloadOperationsQueue()->setSuspended(false);
}

// The queue holds back while the table is dragged in channel mode, so the rows the downloads
// fill stay the rows shown.
void VelChannelPager::tableDragStarted()
{
    if (m_loadMode == VelLoadMode::Channels)
        suspendAllOperations();
}

void VelChannelPager::tableDragEnded(bool willDecelerate)
{
    if (m_loadMode != VelLoadMode::Channels || willDecelerate)
        return;
    m_tempChannelItemsCollection = m_itemsForChannel;
    resumeAllOperations();
}

void VelChannelPager::tableDecelerationEnded()
{
    if (m_loadMode == VelLoadMode::Channels)
        resumeAllOperations();
}

void VelChannelPager::clearDownloads()
{
    cancelAllOperations();
    VelQueueOperations &operations = pendingOperations();
    operations.downloadInProgress().clear();
    operations.pendingOperations().clear();
}

void VelChannelPager::loadDataForAllChannels()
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
    if (m_form == Form::Phone)
        requestFirstSubcategoryPage();
    else
        requestPagesForUnloadedSubcategories();
}

// A cached channel whose first page never arrived (its request was cancelled by a channel
// switch) asks for it again rather than stay empty.
void VelChannelPager::requestFirstSubcategoryPage()
{
    const ChannelItemPtr first = subcategoryAt(0);
    if (first && !first->didLoadItems)
        getCategoryItemsForSectionwithURL(first->mURL, indexPathForSubcategory(0));
}

void VelChannelPager::requestPagesForUnloadedSubcategories()
{
    for (int i = 0; i < m_tempChannelItemsCollection.size(); ++i) {
        const ChannelItemPtr &item = m_tempChannelItemsCollection.at(i).channelItem;
        if (item && !item->didLoadItems)
            getCategoryItemsForSectionwithURL(item->mURL, IndexPath::forRow(0, i));
    }
}

void VelChannelPager::getChannelItemsForRowWithURL(const QString &url, const IndexPath &indexPath)
{
    VelQueueOperations &operations = pendingOperations();
    if (operations.downloadInProgress().contains(indexPath))
        return;
    if (!VelNetworkManager::checkInternet()) {
        emptySections();
        return;
    }
    ++m_apiCallCount;
    const QVariantMap &channel = m_allChannelDetails.at(indexPath.row);
    if (channel.contains(QLatin1String(kChannelName)))
        VelUsageEvents::trackLoadCategory(channel.value(QLatin1String(kChannelName)).toString());
    const QUrl address(url, QUrl::TolerantMode);
    if (!NetworkAccess::isWebAddress(address)) {
        qCWarning(lcBrowse) << "getChannelItemsForRowWithURL: not a web address" << Log::redact(url);
        return;
    }
    HttpGetOperationPtr operation = HttpGetOperation::create(address);
    const int row = indexPath.row;
    operation->setCompletion(
        [this, row, url](HttpGetOperation *op, const QByteArray &body) {
            if (!handleChannelListAnswer(row, op, body))
                return;
            // The repeat takes the row's place in flight only once the empty answer left it.
            getChannelItemsForRowWithURL(url, IndexPath::forRow(row, 0));
        },
        [this, indexPath](HttpGetOperation *op, const QString &error) {
            qCInfo(lcBrowse) << "getChannelItemsForRowWithURL: failed," << error;
            // The viewer chose this channel and sees no rows: say why; the tab asks again.
            m_failureToTell |= indexPath.row == m_selectedChannel && m_loadMode == VelLoadMode::Channels;
            finishOperation(indexPath, op);
        });
    operations.downloadInProgress().insert(indexPath, operation);
    operations.downloadOperationsQueue()->addOperation(operation);
}

bool VelChannelPager::handleChannelListAnswer(int row, HttpGetOperation *operation, const QByteArray &body)
{
    if (row >= m_allChannelDetails.size()) {
        finishOperation(IndexPath::forRow(row, 0), operation); // the channel list changed meanwhile
        return false;
    }
    QVariantMap &channel = m_allChannelDetails[row];
    const bool shown = row == m_selectedChannel && m_loadMode == VelLoadMode::Channels;
    const std::optional<ChannelItemList> items =
        SubcategoryListParser::parse(body, channel.value(QLatin1String(kChannelName)).toString());
    bool retry = false;
    if (items) {
        channel.insert(QLatin1String(kChannelTypeArray), QVariant::fromValue(*items));
        // The phone names the shown subcategory after the list's first entry: a first entry
        // without a name is an answer without data.
        const bool unnamed = m_form == Form::Phone && !items->isEmpty()
            && (!items->first() || items->first()->mCategoryName.isEmpty());
        retry = unnamed && retryAfterEmptyAnswer();
        // The rows change only for the channel still shown in channel mode.
        if (!retry) {
            m_apiCallCount = 0;
            if (shown) {
                setSections({});
                dropFirstChannelListUnlessSelected();
                setSections(VelBrowseSection::fromRows(*items));
                m_listener->pagerSectionsReplaced(false);
                if (m_form == Form::Tablet)
                    requestPagesForUnloadedSubcategories();
            }
        }
    }
    // The phone's first page may take the index path of the list it came with, so it is asked
    // for once the list has left.
    if (m_form == Form::Phone) {
        finishOperation(IndexPath::forRow(row, 0), operation);
        if (items && !retry && shown)
            requestFirstSubcategoryPage();
    }
    // The overlay stays while the rows' pages are on their way; a list with no rows (or none
    // at all) leaves nothing to wait for.
    if (shown && !pendingOperations().downloadInProgress().isEmpty())
        m_listener->pagerShowProgress();
    if (m_form == Form::Tablet)
        finishOperation(IndexPath::forRow(row, 0), operation);
    return retry;
}

bool VelChannelPager::retryAfterEmptyAnswer()
{
    if (++m_apiCallCount <= kMaxApiCalls)
        return true;
    m_listener->pagerDataNotFound();
    return false;
}

// Forgets an operation that is over, unless a newer one took its row meanwhile. Once nothing
// is in flight, nothing is left to wait for.
void VelChannelPager::finishOperation(const IndexPath &indexPath, HttpGetOperation *operation)
{
    VelQueueOperations::OperationTable &inProgress = pendingOperations().downloadInProgress();
    if (inProgress.value(indexPath).get() == operation)
        inProgress.remove(indexPath);
    if (!inProgress.isEmpty())
        return;
    m_listener->pagerHideProgress();
    if (std::exchange(m_failureToTell, false))
        showAlert(alertTitle(), QStringLiteral("Unable to connect Server!"), nullptr, QStringLiteral("OK"));
}

void VelChannelPager::getCategoryItemsForSectionwithURL(const QString &url, const IndexPath &indexPath)
{
    if (!VelNetworkManager::checkInternet()) {
        emptySections();
        return;
    }
    const ChannelItemPtr item = subcategoryAt(subcategoryOf(indexPath));
    if (!item)
        return;
    // The phone asks once per index path; the tablet's rows guard their own "load more".
    if (m_form == Form::Phone && pendingOperations().downloadInProgress().contains(indexPath))
        return;
    const QUrl address(VelEndpoints::subcategoryPageUrl(url, item->mStartIndex), QUrl::TolerantMode);
    if (!NetworkAccess::isWebAddress(address)) {
        qCWarning(lcBrowse) << "getCategoryItemsForSectionwithURL: not a web address" << Log::redact(url);
        return;
    }
    HttpGetOperationPtr operation = HttpGetOperation::create(address);
    operation->setCompletion(
        [this, url, indexPath, item](HttpGetOperation *op, const QByteArray &body) {
            const bool retry = handlePageAnswer(indexPath, item, body);
            finishOperation(indexPath, op);
            if (retry)
                getCategoryItemsForSectionwithURL(url, indexPath);
        },
        [this, indexPath, item](HttpGetOperation *op, const QString &error) {
            qCInfo(lcBrowse) << "getCategoryItemsForSectionwithURL: failed," << error;
            // A row shown without its page (a first one or the next) is said once; the row
            // keeps its place, so the next flick asks again.
            m_failureToTell |= isShown(subcategoryOf(indexPath), item);
            finishOperation(indexPath, op);
        });
    VelQueueOperations &operations = pendingOperations();
    operations.downloadInProgress().insert(indexPath, operation);
    operations.downloadOperationsQueue()->addOperation(operation);
}

// A page belongs to the subcategory it was asked for: after a channel change the same number
// names another subcategory.
bool VelChannelPager::isShown(int subcategory, const ChannelItemPtr &item) const
{
    return subcategory >= 0 && subcategory < m_itemsForChannel.size()
        && m_itemsForChannel.at(subcategory).channelItem == item;
}

bool VelChannelPager::handlePageAnswer(const IndexPath &indexPath, const ChannelItemPtr &item,
                                       const QByteArray &body)
{
    const int s = subcategoryOf(indexPath);
    if (!isShown(s, item)) {
        qCInfo(lcBrowse) << "getCategoryItemsForSectionwithURL: answer for a row no longer shown dropped";
        return false;
    }
    RecipeTeaserParser parser(0);
    parser.mRequestClass = 1;
    parser.aChannelItem = item.get();
    const RecipeTeaserList page = parser.parserWithData(body, s);
    if (m_form == Form::Phone) {
        // A subcategory that stays empty is asked for again before the viewer is told.
        if (item->mCategoryItems->isEmpty() && page.isEmpty() && retryAfterEmptyAnswer())
            return true;
        item->appendPage(page);
        m_listener->pagerPageAppended(indexPath);
        return false;
    }
    item->appendPage(page);
    if (s == 0)
        m_channelItemsIndex = 0;
    countLoadedSection(s);
    m_listener->pagerPageAppended(indexPath);
    return false;
}

// The overlay goes once the rows past the first two have answered, or every row has.
void VelChannelPager::countLoadedSection(int section)
{
    if (!m_listener->pagerScreenVisible())
        return;
    const int before = m_channelItemsIndex++;
    if (before > 1 || m_channelItemsIndex == m_itemsForChannel.size())
        m_listener->pagerHideProgress();
    m_listener->pagerSectionLoaded(section);
}

void VelChannelPager::loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath)
{
    const ChannelItemPtr item = subcategoryAt(subcategoryOf(indexPath));
    if (!item || item->didReachLastIndex)
        return;
    if (pendingOperations().downloadInProgress().contains(indexPath))
        return; // the row's next page is on its way already
    getCategoryItemsForSectionwithURL(item->mURL, indexPath);
    VelUsageEvents::trackLoadMore();
}
