/*
 * Lays out a search form's chip strip and category tables and keeps the strip's chips, its
 * placeholder label and the next chip position m_xValue in step. The tablet gives the strip a row
 * of its own above a names table and a values table side by side. The phone places it behind a
 * single names table, which slides down when the first chip arrives. Adding hides the placeholder,
 * puts a clear-all chip first and appends chips left to right. Removing a chip reports it to the
 * parent and packs the others leftwards; clear-all empties the strip, restores the placeholder and
 * asks the parent to drop all filters.
 */
#include "search/VelSearchView.h"

#include "app/VelStyle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "search/VelSearchViewParent.h"

namespace {
const QColor kChipTitle(129, 139, 164);
constexpr qreal kTabletStripY = 97;
constexpr qreal kTabletStripWidth = 1048;
constexpr qreal kTabletCategoryWidth = 300;
constexpr qreal kPhoneStripY = 65;
constexpr qreal kPhoneWidth = 320;
constexpr qreal kLabelX = 10;
constexpr double kMoveSeconds = 0.2;
} // namespace

VelSearchView::VelSearchView(const QRectF &frame, Form form, QWidget *parent) : View(frame, parent), m_form(form)
{
    const bool tablet = form == Form::Tablet;
    const qreal stripY = tablet ? kTabletStripY : kPhoneStripY;
    m_selectionView = new ScrollView(QRectF(0, stripY, stripWidth(), kStripHeight));
    m_selectionView->setShowsHorizontalScrollIndicator(false);
    m_selectionView->setShowsVerticalScrollIndicator(false);
    m_selectionView->setContentSize(QSizeF(stripWidth(), kStripHeight));

    m_filterTitleLabel = new Label(QRectF(kLabelX, 0, tablet ? 600 : 300, kStripHeight));
    m_filterTitleLabel->setText(QStringLiteral("Filters you choose show here"));
    m_filterTitleLabel->setFont(VelStyle::regularFont(16));
    m_filterTitleLabel->setTextColor(kChipTitle);
    m_filterTitleLabel->setShadowColor(VelStyle::kFaintShadow);
    m_selectionView->addSubview(m_filterTitleLabel);
    // Chips start where the placeholder sits, so the first chip (clear-all) takes its place once
    // it hides.
    m_xValue = m_filterTitleLabel->frame().x();

    if (tablet) {
        // The strip has a row of its own above both tables.
        const qreal tablesY = stripY + kStripHeight;
        m_categoryTableHome = QRectF(0, tablesY, kTabletCategoryWidth, frame.height() - tablesY);
        m_categoryValuesTableView = new TableView(
            QRectF(kTabletCategoryWidth, tablesY, frame.width() - kTabletCategoryWidth, frame.height() - tablesY));
        m_categoryValuesTableView->setTag(kValueTableTag);
        // The tablet's tables never move, so it counts as already shifted and moveCategoryTable is
        // never called for it.
        m_isFilterSelected = true;
    } else {
        // The strip lies over the table's top until the first chip.
        m_categoryTableHome = QRectF(0, stripY, frame.width(), frame.height() - stripY);
        m_isFilterSelected = false;
    }
    m_categoryNamesTableView = new TableView(m_categoryTableHome);
    m_categoryNamesTableView->setTag(kCategoryTableTag);
    addSubview(m_categoryNamesTableView);
    if (m_categoryValuesTableView)
        addSubview(m_categoryValuesTableView);
    addSubview(m_selectionView);
    // On the phone the names table starts at the strip's own y, so it covers the strip until it is
    // moved down.
    if (!tablet)
        sendSubviewToBack(m_selectionView);
}

VelSearchView::Form VelSearchView::deviceForm()
{
    return Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Phone ? Form::Phone : Form::Tablet;
}

qreal VelSearchView::stripWidth() const
{
    return m_form == Form::Tablet ? kTabletStripWidth : kPhoneWidth;
}

QList<Button *> VelSearchView::chips() const
{
    QList<Button *> found;
    // Chips are picked out by type, which skips the placeholder label, and sorted by x so callers
    // get them in display order.
    for (View *view : m_selectionView->subviews()) {
        if (auto *chip = qobject_cast<Button *>(view))
            found.append(chip);
    }
    std::sort(found.begin(), found.end(),
              [](const Button *a, const Button *b) { return a->frame().x() < b->frame().x(); });
    return found;
}

bool VelSearchView::checkTitleAvailabilityWithText(const QString &title) const
{
    const QList<Button *> all = chips();
    // Titles must match exactly; a difference in case counts as a different chip.
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const Button *chip) { return chip->titleForState(Control::Normal) == title; });
}

bool VelSearchView::updateSelectionViewWithTitle(const QString &title, int termID)
{
    // A null title adds no chip and returns false, so the caller still adds the filter.
    if (title.isNull())
        return false;
    // A visible placeholder marks an empty strip, so the clear-all chip is added ahead of the
    // first real chip.
    if (!m_filterTitleLabel->isHidden()) {
        m_filterTitleLabel->setHidden(true);
        addChip(QString::fromLatin1(kClearAllTitle), kClearAllTag);
    }
    // True tells the caller the title is already shown, so it skips adding the filter.
    if (checkTitleAvailabilityWithText(title))
        return true;
    if (m_form == Form::Phone && !m_isFilterSelected) {
        m_isFilterSelected = true;
        moveCategoryTable(true);
    }
    addChip(title, termID);
    return false;
}

Button *VelSearchView::addChip(const QString &title, int termID)
{
    // The width is the title's width in the 16-point system font plus 32 for the image and
    // padding; a 68-wide title gives a 100-wide chip and moves m_xValue on by 105.
    const qreal width = Label::textSize(title, Fonts::systemFont(16), QSizeF(5000, kStripHeight)).width() + 32;
    auto *chip = new Button(QRectF(m_xValue, 0, width, kStripHeight));
    chip->setTag(termID);
    chip->setImage(ImageNamed::image(termID == kClearAllTag ? QStringLiteral("clearAll.png")
                                                            : QStringLiteral("clearSingle.png")));
    chip->setTitle(title);
    chip->setTitleColor(kChipTitle);
    chip->setTitleShadowColor(VelStyle::kFaintShadow);
    chip->titleLabel()->setFont(Fonts::systemFont(16));
    chip->setBackgroundColor(Qt::transparent);
    // The clear-all chip empties the whole strip, and any other chip removes only itself.
    if (termID == kClearAllTag)
        chip->addTarget(Control::TouchUpInside, [this](Control *) { clearSelectionView(); });
    else
        chip->addTarget(Control::TouchUpInside, [this, chip](Control *) { readjustSelectionView(chip); });
    m_selectionView->addSubview(chip);
    m_xValue += width + 5;
    // Content grows with m_xValue, so the strip scrolls once chips pass its width.
    m_selectionView->setContentSize(QSizeF(m_xValue, kStripHeight));
    return chip;
}

void VelSearchView::readjustSelectionView(Button *chip)
{
    if (!chip)
        return;
    // Tag and title are read before the parent is called, because the parent may empty the strip
    // during that call.
    QPointer<Button> guarded(chip);
    const int termID = chip->tag();
    const QString title = chip->titleForState(Control::Normal);
    if (VelSearchViewParent *parent = parentController())
        parent->didDeSelectCategoryItemWithTermIDString(QStringLiteral("uid:%1 ").arg(termID), title, termID);
    // The parent may have cleared the whole strip meanwhile.
    if (guarded && guarded->superview() == m_selectionView) {
        guarded->setHidden(true);
        guarded->removeFromSuperview();
        guarded->deleteLater();
        // The others are packed again from the placeholder's x with 5-point gaps; chips 80 and 100
        // wide land at 10 and 95, and m_xValue ends at 200.
        qreal x = m_filterTitleLabel->frame().x();
        for (Button *remaining : chips()) {
            remaining->setFrame(QRectF(x, 0, remaining->frame().width(), kStripHeight));
            x += remaining->frame().width() + 5;
        }
        m_xValue = x;
        m_selectionView->setContentSize(QSizeF(m_xValue, kStripHeight));
    }
}

void VelSearchView::clearSelectionView()
{
    // Everything but the placeholder goes, the clear-all chip included.
    for (View *view : m_selectionView->subviews()) {
        if (view == m_filterTitleLabel)
            continue;
        view->setHidden(true);
        view->removeFromSuperview();
        view->deleteLater();
    }
    m_filterTitleLabel->setHidden(false);
    m_xValue = m_filterTitleLabel->frame().x();
    // On the phone the names table slides back over the strip and the first chip will shift it
    // again.
    if (m_form == Form::Phone) {
        moveCategoryTable(false);
        m_isFilterSelected = false;
    }
    // Scroll position and content size return to an empty strip's.
    m_selectionView->setContentOffset(QPointF(0, 0));
    m_selectionView->setContentSize(QSizeF(stripWidth(), kStripHeight));
    if (m_categoryValuesTableView)
        m_categoryValuesTableView->reloadData();
    // Runs last, so the parent drops its filters only after the strip is already empty.
    if (VelSearchViewParent *parent = parentController())
        parent->clearAdvancedFilters();
}

void VelSearchView::moveCategoryTable(bool downForStrip)
{
    // The move starts from the resting frame each time; shifting only the top edge down by
    // kPhoneTableShift keeps the bottom in place, so the table gets shorter over 0.2 seconds.
    QRectF frame = m_categoryTableHome;
    if (downForStrip)
        frame.adjust(0, kPhoneTableShift, 0, 0);
    Animation::animate(kMoveSeconds, [this, frame] { m_categoryNamesTableView->setFrame(frame); });
}
