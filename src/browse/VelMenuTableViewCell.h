#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class Label;

// One subcategory row of the side menu: its name and an arrow, highlighted on the chosen row.
class VelMenuTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr auto kReuseIdentifier = "MenuTableCell";
    static constexpr qreal kHeight = 43;

    explicit VelMenuTableViewCell(qreal width, QWidget *parent = nullptr);

    Label *categoryNameLabel() const { return m_categoryNameLabel; }
    ImageView *rightArrowImageView() const { return m_rightArrowImageView; }
    // The chosen row's name and arrow stand out.
    void setChosen(bool chosen);

private:
    Label *m_categoryNameLabel;
    ImageView *m_rightArrowImageView;
};
