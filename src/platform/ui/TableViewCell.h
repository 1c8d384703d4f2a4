#pragma once

#include "platform/ui/View.h"

class Label;

// A row of a table. Put content into contentView(). Cells are reused: a cell scrolled out of
// sight waits under its reuse identifier until the data source dequeues it again.
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    View *contentView() const { return m_contentView; }
    Label *textLabel(); // created on first use, inset 15 points in the content view

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);

    // Called when the table hands the cell out again; reset per-row state here.
    virtual void prepareForReuse() {}

    // Set by the table: the line at the row's far edge.
    void setSeparator(bool shown, const QColor &color, qreal inset, bool vertical);

    void layoutSubviews() override;

private:
    QString m_reuseIdentifier;
    View *m_contentView;
    View *m_separator;
    View *m_selectedBackground;
    Label *m_textLabel = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_separatorShown = false;
    qreal m_separatorInset = 0;
    bool m_separatorAlongRow = true; // vertical table: a horizontal line at the bottom
};
