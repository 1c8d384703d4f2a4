#pragma once

#include "platform/ui/TableViewCell.h"

class VelCategoryImageView;

// A row of the phone root screen's table: one tile on the row's background.
class VelCategoryCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr auto kReuseIdentifier = "RecipeCell";
    static constexpr qreal kHeight = 232;

    VelCategoryCell();
    VelCategoryImageView *tile() const { return m_tile; }

private:
    VelCategoryImageView *m_tile;
};
