/*
 * Builds a side-menu row of fixed height, with a name label across most of the width and a square
 * arrow near the right edge. setChosen swaps the label's text color and the arrow's highlighted
 * image, so a row can be marked or unmarked without being rebuilt.
 */
#include "browse/VelMenuTableViewCell.h"

#include "app/VelStyle.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
const QColor kPlainText(27, 29, 32);
constexpr qreal kArrowSize = 16;
} // namespace

VelMenuTableViewCell::VelMenuTableViewCell(qreal width, QWidget *parent)
    : TableViewCell(QString::fromLatin1(kReuseIdentifier), parent)
{
    setFrame(QRectF(0, 0, width, kHeight));
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    m_categoryNameLabel = new Label(QRectF(20, 0, width - 60, kHeight));
    m_categoryNameLabel->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 16));
    contentView()->addSubview(m_categoryNameLabel);
    // The arrow is centered vertically. With kHeight 43 and kArrowSize 16, its top is at (43 - 16)
    // / 2 = 13.5, and its left edge sits 36 points in from the right edge.
    m_rightArrowImageView = new ImageView(QRectF(width - 36, (kHeight - kArrowSize) / 2, kArrowSize, kArrowSize));
    m_rightArrowImageView->setImage(ImageNamed::image(QStringLiteral("arrowRight")));
    m_rightArrowImageView->setHighlightedImage(ImageNamed::image(QStringLiteral("iphone-chevron-active")));
    contentView()->addSubview(m_rightArrowImageView);
}

void VelMenuTableViewCell::setChosen(bool chosen)
{
    m_categoryNameLabel->setTextColor(chosen ? VelStyle::kPaleText : kPlainText);
    m_rightArrowImageView->setHighlighted(chosen);
}
