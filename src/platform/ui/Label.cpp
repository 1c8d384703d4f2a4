#include "platform/ui/Label.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TextLines.h"

#include <QPainter>
#include <cmath>

Label::Label(QWidget *parent) : Label(QRectF(), parent) {}

Label::Label(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_font(Fonts::systemFont(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    update();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = qMax(0, lines);
    update();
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
    return QSizeF(std::ceil(lines.width), std::ceil(lines.height));
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    return textSize(m_text, m_font, size, m_numberOfLines);
}

void Label::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_text.isEmpty())
        return;
    const QRectF area = bounds();
    const TextLines laid =
        TextLines::layout(m_text, m_font, area.width(), area.height(), m_numberOfLines);
    QPainter painter(this);
    painter.setFont(m_font);
    qreal y = area.top() + (area.height() - laid.height) / 2;
    for (const TextLine &line : laid.lines) {
        qreal x = area.left();
        if (m_alignment == Alignment::Center)
            x += (area.width() - line.width) / 2;
        else if (m_alignment == Alignment::Right)
            x += area.width() - line.width;
        const QPointF baseline(x, y + line.ascent);
        if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0) {
            painter.setPen(m_shadowColor);
            painter.drawText(baseline + QPointF(m_shadowOffset.width(), m_shadowOffset.height()),
                             line.text);
        }
        painter.setPen(m_textColor);
        painter.drawText(baseline, line.text);
        y += line.height;
    }
}
