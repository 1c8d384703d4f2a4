/*
 * Builds one 256 by 180 tile cell around a VelRecipeThumbnail. It first shows the list's first
 * teaser, or none for a null or empty list; a reused cell is pointed at another row through
 * updateRecipeCellInfoWithDetails.
 */
#include "browse/VelRecipeCell.h"

#include "app/VelStyle.h"
#include "recipe/VelRecipeThumbnail.h"

VelRecipeCell::VelRecipeCell(const RecipeTeaserListPtr &items, VelThumbnailHost *host)
    : TableViewCell(QString::fromLatin1(kReuseIdentifier))
{
    setFrame(QRectF(0, 0, 256, 180));
    setBackgroundColor(VelStyle::kRowBackground);
    setSelectionStyle(SelectionStyle::None);
    const RecipeTeaserPtr first = (items && !items->isEmpty()) ? items->first() : RecipeTeaserPtr();
    m_recipeThumbnail = new VelRecipeThumbnail(QRectF(3, 0, 250, 180), first, host, 0);
    m_recipeThumbnail->setTag(1000);
    m_recipeThumbnail->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_recipeThumbnail);
}

// items is dereferenced, so it must not be null. The row becomes the thumbnail's tag, replacing
// the 1000 set at construction.
void VelRecipeCell::updateRecipeCellInfoWithDetails(const RecipeTeaserListPtr &items, const IndexPath &indexPath)
{
    m_recipeThumbnail->setMainContent(items);
    m_recipeThumbnail->setTag(indexPath.row);
    m_recipeThumbnail->setAReciepeTeaser(items->value(indexPath.row));
    m_recipeThumbnail->updateContentsWithRecipe();
}
