/*
 * Builds a fixed-size value row with a name label and a tick image at the right, and redraws both
 * for each value.
 */
#include "search/VelSearchTableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
constexpr qreal kWidth = 320;
constexpr qreal kHeight = 43;
} // namespace

VelSearchTableViewCell::VelSearchTableViewCell(QWidget *parent)
    : TableViewCell(QString::fromLatin1(kReuseIdentifier), parent),
      m_subCategoryNameLabel(new Label(QRectF(30, 0, kWidth - 80, kHeight))),
      m_tickMarkImageView(new ImageView(QRectF(kWidth - 44, 11, 22, 22)))
{
    // No highlight on touch; the chosen state shows only through colour, font size and tick.
    setSelectionStyle(SelectionStyle::None);
    m_tickMarkImageView->setImage(ImageNamed::image(QStringLiteral("iphone-checkmark@2x")));
    m_tickMarkImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    contentView()->addSubview(m_subCategoryNameLabel);
    contentView()->addSubview(m_tickMarkImageView);
}

void VelSearchTableViewCell::showValue(const QString &name, bool chosen, const QColor &chosenColor)
{
    m_subCategoryNameLabel->setText(name);
    // A chosen value takes the caller's colour and a 16-point font, one point smaller than a plain
    // row, and shows the tick.
    m_subCategoryNameLabel->setTextColor(chosen ? chosenColor : QColor(27, 29, 32));
    m_subCategoryNameLabel->setFont(Fonts::font(QStringLiteral("Lato-Regular"), chosen ? 16 : 17));
    m_tickMarkImageView->setHidden(!chosen);
}
