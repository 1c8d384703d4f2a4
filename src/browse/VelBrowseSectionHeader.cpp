/*
 * Builds the header view for one browse-table section from a Content snapshot of the load mode and
 * sections. make lays out a dark 44-high bar with one label and fills it by mode. In search mode,
 * addSearchFilters narrows the label, adds a filters strip showing the globally chosen filters,
 * and announces the results in ranges of twelve.
 */
#include "browse/VelBrowseSectionHeader.h"

#include "app/VelAppGlobals.h"
#include "app/VelStyle.h"
#include "model/VelFilterItem.h"
#include "platform/ui/Label.h"
#include "search/VelFiltersView.h"

View *VelBrowseSectionHeader::make(qreal width, const Content &content, int section)
{
    auto *header = new View(QRectF(0, 0, width, kHeight));
    header->setBackgroundColor(QColor(59, 63, 71));
    auto *label = new Label(QRectF(10, 0, 768, 40));
    label->setTextColor(Qt::white);
    label->setFont(VelStyle::regularFont(18));
    header->addSubview(label);
    switch (content.mode) {
    case VelLoadMode::Channels:
        // The bounds and null checks leave the label empty when the section index is past the list
        // or the section holds a group rather than a channel row.
        if (section < content.sections.size() && content.sections.at(section).channelItem)
            label->setText(content.sections.at(section).channelItem->mCategoryName.toUpper());
        break;
    case VelLoadMode::Favorites:
        label->setText(section == 0 ? QStringLiteral("MY FAVORITES") : QString());
        break;
    case VelLoadMode::Search:
        addSearchFilters(header, label, content, section);
        break;
    }
    return header;
}

void VelBrowseSectionHeader::addSearchFilters(View *header, Label *label, const Content &content, int section)
{
    label->setFrame(QRectF(10, 0, 200, 40));
    auto *filters = new VelFiltersView(QRectF(220, 0, 799, 40));
    filters->setBackgroundColor(Qt::transparent);
    filters->setDelegate1(content.filtersDelegate);
    if (VelFilterItemListPtr chosen = VelAppGlobals::sharedAppGlobals().mFiltersArray()) {
        for (const VelFilterItemPtr &filter : std::as_const(*chosen))
            filters->updateSelectionViewWithTitle(filter->filterTitle, filter->filterID);
    }
    header->addSubview(filters);
    const auto results = QStringLiteral(" %1 - %2 results ");
    const int count = int(content.sections.size());
    // Three sections of at most four teasers hold twelve, so a range heads every third section:
    // section 3 reads 13 - 24 and section 6 reads 25 - 36. A range shows only where three sections
    // start, so with 7 sections, section 6 gets none. Only section 0 clamps its upper end to the
    // total.
    if (section == 0) {
        label->setText(results.arg(1).arg(qMin(content.totalSearchResults, 12)));
    } else if (section % 3 == 0 && section <= count - 3) {
        label->setText(results.arg(4 * section + 1).arg(4 * section + 12));
    } else {
        filters->setHidden(true);
        label->setText(QString());
    }
}
