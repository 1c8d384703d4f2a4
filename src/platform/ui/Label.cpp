/*
 * Draws a wrapped, aligned and optionally shadowed block of text for a View. Setters that affect
 * wrapping drop the cached layout, while the colour and shadow setters only repaint. laidOut
 * rebuilds the cache on the next paint when none exists or the bounds size has changed, and
 * paintEvent draws the cached lines.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TextLines.h"

#include <QPainter>
#include <cmath>

Label::Label(QWidget *parent) : Label(QRectF(), parent) {}

Label::Label(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_font(Fonts::systemFont(17))
{
    // With interaction off, KeyboardNavigator's reachable test excludes a label and all its
    // subviews from the focus stops.
    setUserInteractionEnabled(false);
}

void Label::setText(const QString &text)
{
    // Setting the same text again causes no relayout and no repaint.
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    relayout();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Alignment alignment)
{
    m_alignment = alignment;
    relayout();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count clamps to 0, which means there is no line limit.
    m_numberOfLines = qMax(0, lines);
    relayout();
}

void Label::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void Label::setShadowOffset(const QSizeF &offset)
{
    m_shadowOffset = offset;
    update();
}

QSizeF Label::textSize(const QString &text, const QFont &font, const QSizeF &constraint,
                       int maxLines)
{
    const TextLines lines =
        TextLines::layout(text, font, constraint.width(), constraint.height(), maxLines);
    // Example: laid-out text 120.2 wide and 40.5 tall gives a size of 121 by 41.
    return QSizeF(std::ceil(lines.width), std::ceil(lines.height));
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    return textSize(m_text, m_font, size, m_numberOfLines);
}

void Label::relayout()
{
    m_laid.reset();
    update();
}

const Label::Laid &Label::laidOut()
{
    const QRectF area = bounds();
    // The cache is reused only while the bounds size is unchanged; changes to text, font,
    // alignment or line count clear it through relayout.
    if (m_laid && m_laid->size == area.size())
        return *m_laid;
    const TextLines laid =
        TextLines::layout(m_text, m_font, area.width(), area.height(), m_numberOfLines);
    Laid out;
    out.size = area.size();
    // Vertical centring: in bounds 44 tall, a text block 34 tall starts at y = 5.
    qreal y = area.top() + (area.height() - laid.height) / 2;
    for (const TextLine &line : laid.lines) {
        qreal x = area.left();
        if (m_alignment == Alignment::Center)
            x += (area.width() - line.width) / 2;
        else if (m_alignment == Alignment::Right)
            x += area.width() - line.width;
        QStaticText text(line.text);
        text.setTextFormat(Qt::PlainText);
        // Prepared with an identity transform and the label's font, the same font paintEvent sets
        // on the painter.
        text.prepare(QTransform(), m_font);
        out.lines.append(text);
        out.origins.append(QPointF(x, y)); // static text is placed by its top
        y += line.height;
    }
    m_laid = std::move(out);
    return *m_laid;
}

void Label::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    // Empty text skips the layout entirely.
    if (m_text.isEmpty())
        return;
    const Laid &laid = laidOut();
    QPainter painter(this);
    usePoints(painter);
    painter.setFont(m_font);
    // The shadow is drawn only for a valid colour with some alpha, and before the text so the text
    // lies over it; with the default offset of (0, -1) it sits one point above.
    const bool shadow = m_shadowColor.isValid() && m_shadowColor.alpha() > 0;
    const QPointF shadowOffset(m_shadowOffset.width(), m_shadowOffset.height());
    for (qsizetype i = 0; i < laid.lines.size(); ++i) {
        if (shadow) {
            painter.setPen(m_shadowColor);
            painter.drawStaticText(laid.origins[i] + shadowOffset, laid.lines[i]);
        }
        painter.setPen(m_textColor);
        painter.drawStaticText(laid.origins[i], laid.lines[i]);
    }
}
