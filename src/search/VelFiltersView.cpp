/*
 * Lays out the results header's filter chips in a horizontally scrolling strip. Two bracket labels
 * frame chips that are added from left to right. m_xValue marks where the next chip goes, and each
 * new chip moves the closing bracket there and widens the content. A title already shown is not
 * added a second time.
 */
#include "search/VelFiltersView.h"

#include "app/VelStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

namespace {
QFont chipFont()
{
    return VelStyle::regularFont(19);
}
} // namespace

VelFiltersView::VelFiltersView(const QRectF &frame, QWidget *parent) : ScrollView(frame, parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    // The opening label spans x 5 to 115, which is where m_xValue starts.
    makeBracketLabel(QRectF(5, 0, 110, 40), QStringLiteral("[ Filtered By: "));
    m_endBracketLabel = makeBracketLabel(QRectF(frame.width() - 25, 0, 20, 40), QStringLiteral(" ]"));
}

Label *VelFiltersView::makeBracketLabel(const QRectF &frame, const QString &text)
{
    auto *label = new Label(frame);
    label->setText(text);
    label->setTextColor(Qt::white);
    label->setFont(chipFont());
    addSubview(label);
    return label;
}

bool VelFiltersView::checkTitleAvailabilityWithText(const QString &title) const
{
    for (View *view : subviews()) {
        if (auto *chip = qobject_cast<Button *>(view); chip && chip->titleForState(Control::Normal) == title)
            return true;
    }
    return false;
}

bool VelFiltersView::updateSelectionViewWithTitle(const QString &title, int termID)
{
    if (title.isNull())
        return false;
    if (checkTitleAvailabilityWithText(title))
        return true;
    // Chip width is the title's width in the 16-point system font plus 32 points: a 60-point title
    // gives a 92-point chip, and the next chip starts 97 points further right.
    const qreal width = Label::textSize(title, Fonts::systemFont(16), QSizeF(5000, 40)).width() + 32;
    auto *chip = new Button(QRectF(m_xValue, 0, width, 40));
    chip->setTag(termID);
    chip->setTitle(title);
    chip->setTitleColor(Qt::white);
    chip->setTitleShadowColor(VelStyle::kFaintShadow);
    chip->titleLabel()->setFont(chipFont());
    addSubview(chip);
    m_xValue += width + 5;
    // The content width ends at m_xValue, and the closing bracket is moved to that same place.
    setContentSize(QSizeF(m_xValue, contentSize().height()));
    updateEndBracketFrame();
    return false;
}

void VelFiltersView::updateEndBracketFrame()
{
    QRectF frame = m_endBracketLabel->frame();
    frame.moveLeft(m_xValue);
    m_endBracketLabel->setFrame(frame);
}
