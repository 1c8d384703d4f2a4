#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class Label;

// A value row of the phone search accordion: the value's name and, when it is the chosen
// filter, a tick.
class VelSearchTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr auto kReuseIdentifier = "CellID";

    explicit VelSearchTableViewCell(QWidget *parent = nullptr);

    Label *subCategoryNameLabel() const { return m_subCategoryNameLabel; }
    ImageView *tickMarkImageView() const { return m_tickMarkImageView; }
    // Drawn plain, or as the chosen filter (with the tick) in the given colour.
    void showValue(const QString &name, bool chosen, const QColor &chosenColor);

private:
    Label *m_subCategoryNameLabel;
    ImageView *m_tickMarkImageView;
};
