#include "browse/VelChannelPager.h"

#include "app/VelUsageEvents.h"
#include "browse/VelChannelPagerListener.h"
#include "model/RecipeTeaserParser.h"
#include "model/SubcategoryListParser.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"
#include "service/VelEndpoints.h"
#include "service/VelNetworkManager.h"

VelChannelPager::VelChannelPager(VelChannelPagerListener *listener, QObject *parent)
    : QObject(parent), m_listener(listener)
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
    }
    if (!VelNetworkManager::checkInternet()) {
        emptySections();
        return;
    }
    if (!m_itemsForChannel.isEmpty() && m_itemsForChannel.first().teasers()->isEmpty())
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

// ---- Downloads ---------------------------------------------------------------------------

void VelChannelPager::cancelAllOperations()
{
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
    requestPagesForUnloadedSubcategories();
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
        [this, row](HttpGetOperation *op, const QByteArray &body) { handleChannelListAnswer(row, op, body); },
        [this, indexPath](HttpGetOperation *op, const QString &error) {
            qCInfo(lcBrowse) << "getChannelItemsForRowWithURL: failed," << error;
            finishOperation(indexPath, op);
        });
    operations.downloadInProgress().insert(indexPath, operation);
    operations.downloadOperationsQueue()->addOperation(operation);
}

void VelChannelPager::handleChannelListAnswer(int row, HttpGetOperation *operation, const QByteArray &body)
{
    if (row >= m_allChannelDetails.size()) {
        finishOperation(IndexPath::forRow(row, 0), operation); // the channel list changed meanwhile
        return;
    }
    QVariantMap &channel = m_allChannelDetails[row];
    const bool shown = row == m_selectedChannel && m_loadMode == VelLoadMode::Channels;
    const std::optional<ChannelItemList> items =
        SubcategoryListParser::parse(body, channel.value(QLatin1String(kChannelName)).toString());
    if (items) {
        channel.insert(QLatin1String(kChannelTypeArray), QVariant::fromValue(*items));
        // The rows change only for the channel still shown in channel mode.
        if (shown) {
            setSections({});
            dropFirstChannelListUnlessSelected();
            setSections(VelBrowseSection::fromRows(*items));
            m_listener->pagerSectionsReplaced(false);
            requestPagesForUnloadedSubcategories();
        }
    }
    // The overlay stays while the rows' pages are on their way; a list with no rows (or none
    // at all) leaves nothing to wait for.
    if (shown && !pendingOperations().downloadInProgress().isEmpty())
        m_listener->pagerShowProgress();
    finishOperation(IndexPath::forRow(row, 0), operation);
}

// Forgets an operation that is over, unless a newer one took its row meanwhile. Once nothing
// is in flight, nothing is left to wait for.
void VelChannelPager::finishOperation(const IndexPath &indexPath, HttpGetOperation *operation)
{
    VelQueueOperations::OperationTable &inProgress = pendingOperations().downloadInProgress();
    if (inProgress.value(indexPath).get() == operation)
        inProgress.remove(indexPath);
    if (inProgress.isEmpty())
        m_listener->pagerHideProgress();
}

void VelChannelPager::getCategoryItemsForSectionwithURL(const QString &url, const IndexPath &indexPath)
{
    if (!VelNetworkManager::checkInternet()) {
        emptySections();
        return;
    }
    if (indexPath.section >= m_tempChannelItemsCollection.size())
        return;
    const ChannelItemPtr item = m_tempChannelItemsCollection.at(indexPath.section).channelItem;
    if (!item)
        return;
    const QUrl address(VelEndpoints::subcategoryPageUrl(url, item->mStartIndex), QUrl::TolerantMode);
    if (!NetworkAccess::isWebAddress(address)) {
        qCWarning(lcBrowse) << "getCategoryItemsForSectionwithURL: not a web address" << Log::redact(url);
        return;
    }
    HttpGetOperationPtr operation = HttpGetOperation::create(address);
    operation->setCompletion(
        [this, indexPath, item](HttpGetOperation *op, const QByteArray &body) {
            handlePageAnswer(indexPath, item, body);
            finishOperation(indexPath, op);
        },
        [this, indexPath](HttpGetOperation *op, const QString &error) {
            qCInfo(lcBrowse) << "getCategoryItemsForSectionwithURL: failed," << error;
            finishOperation(indexPath, op);
        });
    VelQueueOperations &operations = pendingOperations();
    operations.downloadInProgress().insert(indexPath, operation);
    operations.downloadOperationsQueue()->addOperation(operation);
}

void VelChannelPager::handlePageAnswer(const IndexPath &indexPath, const ChannelItemPtr &item,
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
    countLoadedSection(s);
    m_listener->pagerPageAppended(indexPath);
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
    if (indexPath.section >= m_tempChannelItemsCollection.size())
        return;
    const ChannelItemPtr item = m_tempChannelItemsCollection.at(indexPath.section).channelItem;
    if (!item || item->didReachLastIndex)
        return;
    if (pendingOperations().downloadInProgress().contains(indexPath))
        return; // the row's next page is on its way already
    getCategoryItemsForSectionwithURL(item->mURL, indexPath);
    VelUsageEvents::trackLoadMore();
}
