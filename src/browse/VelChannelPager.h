#pragma once

#include "account/VelLoadMode.h"
#include "browse/VelBrowseSection.h"
#include "platform/ui/IndexPath.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class VelChannelPagerListener;
class VelQueueOperations;

// The browsing engine of a root screen, without widgets: the channel list with each channel's
// cached subcategory rows, and the rows' pages of twenty teasers fetched one at a time on a
// serial download queue. Only the first channel's rows are asked again when it is chosen; the
// others come from the cache. Answers for a channel or row no longer shown are dropped.
class VelChannelPager : public QObject {
    Q_OBJECT
public:
    static constexpr auto kChannelName = "ChannelName";
    static constexpr auto kChannelURL = "ChannelURL";
    static constexpr auto kChannelTypeArray = "ChannelTypeArray";

    explicit VelChannelPager(VelChannelPagerListener *listener, QObject *parent = nullptr);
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
    void syncSectionsAfterScroll() { m_tempChannelItemsCollection = m_itemsForChannel; }
    int channelItemsIndex() const { return m_channelItemsIndex; }

    // Downloads
    VelQueueOperations &pendingOperations();
    void loadDataForAllChannels();
    void getChannelItemsForRowWithURL(const QString &url, const IndexPath &indexPath);
    void getCategoryItemsForSectionwithURL(const QString &url, const IndexPath &indexPath);
    // The next page of the row at indexPath, unless the row has ended.
    void loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath);
    void cancelAllOperations();
    void suspendAllOperations();
    void resumeAllOperations();
    void clearDownloads();

private:
    void requestPagesForUnloadedSubcategories();
    void handleChannelListAnswer(int row, const QByteArray &body);
    void handlePageAnswer(const IndexPath &indexPath, const ChannelItemPtr &item, const QByteArray &body);
    void countLoadedSection(int section);
    static VelBrowseSectionList sectionsOf(const ChannelItemList &items);

    VelChannelPagerListener *m_listener;
    VelLoadMode m_loadMode = VelLoadMode::Channels;
    QList<QVariantMap> m_allChannelDetails;
    int m_selectedChannel = 0;
    VelBrowseSectionList m_itemsForChannel;
    VelBrowseSectionList m_tempChannelItemsCollection;
    int m_channelItemsIndex = 0;
    std::unique_ptr<VelQueueOperations> m_pendingOperations;
};
