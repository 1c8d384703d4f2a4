/*
 * Builds a table cell from three internal part views: a content view, a separator line and a
 * selected background kept lowest. The table drives it through setSeparator and setSelected, which
 * store the state and show or hide the part. layoutSubviews shrinks the content by the separator's
 * thickness along the row's far edge: the bottom in a vertical table, the right edge in a
 * horizontal one.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Label.h"

namespace {
constexpr qreal kSeparator = 1;
}

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : View(QRectF(0, 0, 320, 44), parent),
      m_reuseIdentifier(reuseIdentifier),
      m_contentView(new View(this)),
      m_separator(new View(this)),
      m_selectedBackground(new View(this))
{
    setBackgroundColor(Qt::white);
    for (View *part : {m_contentView, m_separator, m_selectedBackground})
        part->setInternalPart(true);
    m_selectedBackground->setBackgroundColor(QColor(217, 217, 217));
    m_selectedBackground->setHidden(true);
    m_selectedBackground->lower();
    m_separator->setHidden(true);
    m_separator->setUserInteractionEnabled(false);
    // Called here so the parts have frames before the first layout pass.
    layoutSubviews();
}

Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        // The label is inset 15 on each side, and its width is clamped to zero for narrow cells.
        m_textLabel = new Label(QRectF(15, 0, qMax<qreal>(0, bounds().width() - 30), bounds().height()));
        m_textLabel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        m_contentView->addSubview(m_textLabel);
    }
    return m_textLabel;
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    AccessibleTraits::setSelected(this, selected);
    // With SelectionStyle::None the state is still recorded, but no highlight shows.
    m_selectedBackground->setHidden(!(selected && m_selectionStyle != SelectionStyle::None));
}

void TableViewCell::setSeparator(bool shown, const QColor &color, qreal inset, bool vertical)
{
    m_separatorShown = shown;
    m_separatorInset = inset;
    m_separatorAlongRow = vertical;
    m_separator->setBackgroundColor(color);
    m_separator->setHidden(!shown);
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    QRectF content = b;
    if (m_separatorShown) {
        if (m_separatorAlongRow) {
            // Example: a 320 by 44 cell with inset 15 gets a 320 by 43 content view and a
            // separator at y 43, from x 15, 305 wide.
            content.setHeight(qMax<qreal>(0, b.height() - kSeparator));
            m_separator->setFrame(QRectF(m_separatorInset, b.height() - kSeparator,
                                         qMax<qreal>(0, b.width() - m_separatorInset), kSeparator));
        } else {
            content.setWidth(qMax<qreal>(0, b.width() - kSeparator));
            m_separator->setFrame(QRectF(b.width() - kSeparator, m_separatorInset, kSeparator,
                                         qMax<qreal>(0, b.height() - m_separatorInset)));
        }
        // Raised so that content views added later do not cover the line.
        m_separator->raise();
    }
    m_contentView->setFrame(content);
    m_selectedBackground->setFrame(b);
}
