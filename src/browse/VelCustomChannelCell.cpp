/*
 * Shows one subcategory as a horizontally paging table of recipe tiles inside a single outer table
 * row, acting as that inner table's own data source and delegate. A caller hands it a teaser list
 * and an index path; the cell reloads and scrolls near the row's end. When a scroll comes to rest
 * close to the end, it asks its delegate for the next page of that same index path.
 */
#include "browse/VelCustomChannelCell.h"

#include "app/VelStyle.h"
#include "browse/VelCustomChannelCellDelegate.h"
#include "browse/VelRecipeCell.h"
#include "platform/foundation/Log.h"

#include <cmath>
#include <exception>

namespace {
constexpr qreal kRowWidth = 1024;
constexpr qreal kKeptBehind = 7168;  // the row shows its end minus seven screens
// The distance from the row's end at which resting asks for more, also used to back the offset off
// in adjustContentOffsetWithIndexPath.
constexpr qreal kLoadMoreBefore = 2048;
} // namespace

VelCustomChannelCell::VelCustomChannelCell(const QString &reuseIdentifier, VelCustomChannelCellDelegate *delegate)
    : TableViewCell(reuseIdentifier), m_parentController(delegate),
      m_categoryItems(std::make_shared<RecipeTeaserList>())
{
    setFrame(QRectF(0, 0, kRowWidth, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    m_recipeTable = new TableView(QRectF(0, 0, kRowWidth, kRowHeight), nullptr, TableView::Orientation::Horizontal);
    m_recipeTable->setPagingEnabled(true);
    m_recipeTable->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_recipeTable->setBackgroundColor(VelStyle::kRowBackground);
    m_recipeTable->setShowsHorizontalScrollIndicator(false);
    m_recipeTable->setShowsVerticalScrollIndicator(false);
    m_recipeTable->setRowHeight(kTileLength);
    m_recipeTable->setDataSource(this);
    m_recipeTable->setDelegate(this);
    contentView()->addSubview(m_recipeTable);
}

void VelCustomChannelCell::updateSectionContentsWithStartIndex(int, const RecipeTeaserListPtr &items,
                                                              const IndexPath &indexPath)
{
    // A null list becomes an empty one, so the row count and cell filling never check for null.
    m_categoryItems = items ? items : std::make_shared<RecipeTeaserList>();
    m_indexPath = indexPath;
    m_recipeTable->reloadData();
    // Set after the reload so contentLength counts the new tiles: a length of 10000 gives 2832,
    // and anything up to 7168 gives 0.
    setRowOffset(defaultRowOffset());
}

qreal VelCustomChannelCell::defaultRowOffset() const
{
    return qMax<qreal>(0, m_recipeTable->contentLength() - kKeptBehind);
}

void VelCustomChannelCell::setRowOffset(qreal offset)
{
    m_recipeTable->setContentOffset(QPointF(offset, 0));
}

void VelCustomChannelCell::adjustContentOffsetWithIndexPath(const IndexPath &indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= m_itemsCategory.size())
        return;
    const VelBrowseSection &section = m_itemsCategory.at(indexPath.section);
    const qsizetype c = section.teasers()->size();
    const int pageSize = ChannelItem::kPageSize;
    const qreal length = m_recipeTable->contentLength();
    // Only a row past its first page that ends in a short page is placed by that page. With a page
    // size of 20, 45 tiles and mStartIndex 2, shortPage is 5, so the offset is length minus five
    // tiles minus 2048.
    if (c > pageSize && c % pageSize != 0 && section.channelItem) {
        const qreal shortPage = qreal(c) - qreal(pageSize) * section.channelItem->mStartIndex;
        setRowOffset(length - kTileLength * shortPage - kLoadMoreBefore);
    } else {
        setRowOffset(defaultRowOffset());
    }
}

int VelCustomChannelCell::numberOfRowsInSection(TableView *, int)
{
    return int(m_categoryItems->size());
}

TableViewCell *VelCustomChannelCell::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VelRecipeCell *>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(VelRecipeCell::kReuseIdentifier)));
    if (!cell)
        cell = new VelRecipeCell(m_categoryItems, m_parentController.get());
    // An exception while filling a tile is logged and the cell is still returned, so the inner
    // table always gets a cell.
    try {
        if (!m_categoryItems->isEmpty())
            cell->updateRecipeCellInfoWithDetails(m_categoryItems, indexPath);
    } catch (const std::exception &e) {
        qCWarning(lcBrowse) << "exception" << e.what();
    }
    return cell;
}

// Coming to rest one page before the end or further on asks for the next page: a row whose
// length is no whole number of pages never rests exactly there. A row shorter than that holds
// no full page yet, or its last one.
void VelCustomChannelCell::scrollViewDidEndDecelerating(ScrollView *)
{
    const qreal offset = m_recipeTable->contentOffset().x();
    const qreal loadMoreAt = std::trunc(m_recipeTable->contentLength()) - kLoadMoreBefore;
    // With contentLength 4096.7, loadMoreAt is 2048, so any offset above 2047.5 asks for the next
    // page.
    if (loadMoreAt > 0 && offset > loadMoreAt - 0.5 && m_parentController)
        m_parentController->loadMoreContentsForCategoryWithIndexPath(m_indexPath);
}
