/*
 * Builds a phone table row: a nib-made category tile fills the row's frame, is transparent over
 * the row background, has selection highlighting turned off, and is registered under the cell's
 * reuse identifier.
 */
#include "browse/VelCategoryCell.h"

#include "app/VelStyle.h"
#include "browse/VelCategoryView.h"
#include "recipe/VelCategoryImageView.h"

VelCategoryCell::VelCategoryCell() : TableViewCell(QString::fromLatin1(kReuseIdentifier))
{
    setFrame(QRectF(0, 0, VelCategoryView::kWidth, kHeight));
    contentView()->setBackgroundColor(VelStyle::kRowBackground);
    setSelectionStyle(SelectionStyle::None);
    m_tile = VelCategoryImageView::createViewWithNibNamed(QStringLiteral("VelCategoryImageView"));
    m_tile->setFrame(QRectF(0, 0, VelCategoryView::kWidth, kHeight));
    m_tile->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_tile);
}
