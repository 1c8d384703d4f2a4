#pragma once

#include "browse/VelBrowseSection.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

class VelCustomChannelCellDelegate;

// One row of the browse table: a sideways table of 256-point tiles that pages a screen width
// (four tiles) at a time and asks for the next page when it comes to rest one page before the
// end.
class VelCustomChannelCell : public TableViewCell, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr auto kReuseIdentifier = "CellID";
    static constexpr qreal kTileLength = 256;
    static constexpr qreal kRowHeight = 180;

    VelCustomChannelCell(const QString &reuseIdentifier, VelCustomChannelCellDelegate *delegate);

    TableView *recipeTable() const { return m_recipeTable; }
    RecipeTeaserListPtr categoryItems() const { return m_categoryItems; }
    IndexPath indexPath() const { return m_indexPath; }
    void setItemsCategory(const VelBrowseSectionList &sections) { m_itemsCategory = sections; }

    void updateSectionContentsWithStartIndex(int startIndex, const RecipeTeaserListPtr &items,
                                             const IndexPath &indexPath);
    void adjustContentOffsetWithIndexPath(const IndexPath &indexPath);

    int numberOfRowsInSection(TableView *, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &indexPath) override;
    void scrollViewDidEndDecelerating(ScrollView *) override;

private:
    void setRowOffset(qreal offset);
    qreal defaultRowOffset() const;

    DelegatePtr<VelCustomChannelCellDelegate> m_parentController;
    TableView *m_recipeTable;
    RecipeTeaserListPtr m_categoryItems;
    VelBrowseSectionList m_itemsCategory;
    IndexPath m_indexPath;
};
