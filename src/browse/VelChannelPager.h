#pragma once

#include "app/VelLoadMode.h"
#include "browse/VelBrowseSection.h"
#include "platform/ui/IndexPath.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class HttpGetOperation;
class VelChannelPagerListener;
class VelQueueOperations;

// The browsing engine of a root screen, without widgets: the channel list with each channel's
// cached subcategory rows, and the rows' pages of twenty teasers fetched one at a time on a
// serial download queue. Only the first channel's rows are asked again when it is chosen; the
// others come from the cache. Answers for a channel or row no longer shown are dropped.
//
// The tablet shows every subcategory as a section (index path row 0, section = subcategory) and
// loads them all; the phone shows one subcategory at a time (row = subcategory, section 0),
// loads only the one asked for, and asks again for an answer that brings no data.
class VelChannelPager : public QObject {
    Q_OBJECT
public:
    enum class Form { Tablet, Phone };
    // Answers without data asked again before the viewer is told.
    static constexpr int kMaxApiCalls = 3;

    static constexpr auto kChannelName = "ChannelName";
    static constexpr auto kChannelURL = "ChannelURL";
    static constexpr auto kChannelTypeArray = "ChannelTypeArray";

    explicit VelChannelPager(VelChannelPagerListener *listener, QObject *parent = nullptr,
                             Form form = Form::Tablet);
    ~VelChannelPager() override;

    VelLoadMode loadMode() const { return m_loadMode; }
    void setLoadMode(VelLoadMode mode) { m_loadMode = mode; }

    // Channels
    void setChannels(const QVariantList &channels);
    QList<QVariantMap> allChannelDetails() const { return m_allChannelDetails; }
    QStringList channelNames() const;
    int selectedChannel() const { return m_selectedChannel; }
    // Makes `index` the selected tab; a channel's tab also shows its rows and loads them.
    void selectChannel(int index);
    void dropFirstChannelListUnlessSelected();

    // Rows: what the table shows, and the copy the downloads work on while the table scrolls.
    VelBrowseSectionList itemsForChannel() const { return m_itemsForChannel; }
    VelBrowseSectionList tempChannelItemsCollection() const { return m_tempChannelItemsCollection; }
    void setSections(const VelBrowseSectionList &sections);
    void emptySections();
    int channelItemsIndex() const { return m_channelItemsIndex; }

    // Where subcategory i's pages are kept in flight, and back.
    IndexPath indexPathForSubcategory(int subcategory) const;
    int subcategoryOf(const IndexPath &indexPath) const;
    // The subcategory at i of the rows the downloads work on, or null.
    ChannelItemPtr subcategoryAt(int subcategory) const;
    // Requests sent or answers that brought no data since a subcategory list was last taken.
    int apiCallCount() const { return m_apiCallCount; }

    // Downloads
    VelQueueOperations &pendingOperations();
    void loadDataForAllChannels();
    void getChannelItemsForRowWithURL(const QString &url, const IndexPath &indexPath);
    void getCategoryItemsForSectionwithURL(const QString &url, const IndexPath &indexPath);
    // The next page of the row at indexPath, unless the row has ended or the page is on its way.
    void loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath);
    void cancelAllOperations();
    void suspendAllOperations();
    void resumeAllOperations();
    void clearDownloads();
    void tableDragStarted();
    void tableDragEnded(bool willDecelerate);
    void tableDecelerationEnded();

private:
    void requestPagesForUnloadedSubcategories();
    // True when the answer must be asked for again.
    bool handleChannelListAnswer(int row, HttpGetOperation *operation, const QByteArray &body);
    void finishOperation(const IndexPath &indexPath, HttpGetOperation *operation);
    bool isShown(int subcategory, const ChannelItemPtr &item) const;
    bool handlePageAnswer(const IndexPath &indexPath, const ChannelItemPtr &item, const QByteArray &body);
    void countLoadedSection(int section);
    // An answer without data: true while it is to be asked for again, else the viewer is told.
    bool retryAfterEmptyAnswer();
    void requestFirstSubcategoryPage();

    VelChannelPagerListener *m_listener;
    Form m_form;
    int m_apiCallCount = 0;
    // A request for what the viewer sees failed; said once nothing is left in flight.
    bool m_failureToTell = false;
    VelLoadMode m_loadMode = VelLoadMode::Channels;
    QList<QVariantMap> m_allChannelDetails;
    int m_selectedChannel = 0;
    VelBrowseSectionList m_itemsForChannel;
    VelBrowseSectionList m_tempChannelItemsCollection;
    int m_channelItemsIndex = 0;
    std::unique_ptr<VelQueueOperations> m_pendingOperations;
};
