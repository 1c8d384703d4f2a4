#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QStaticText>
#include <optional>

// Text in one font and colour. Lines wrap at word boundaries within the label's width, up to
// numberOfLines (0: as many as fit); text that does not fit ends with an ellipsis. The text
// block is centred vertically. User interaction is off by default.
class Label : public View {
    Q_OBJECT
public:
    enum class Alignment { Left, Center, Right };

    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Alignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset);

    QSizeF sizeThatFits(const QSizeF &size) const override;

    // The size `text` takes in `font` when wrapped within constraint.width(), keeping only the
    // lines that fit within constraint.height() (always at least one) and at most maxLines
    // (0: no limit). Rounded up to whole points.
    static QSizeF textSize(const QString &text, const QFont &font, const QSizeF &constraint,
                           int maxLines = 0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lines laid out and shaped once for the label's size, so that a repaint (a scroll step, a
    // spinner turning nearby) only draws glyphs.
    struct Laid {
        QList<QStaticText> lines;
        QList<QPointF> origins; // top-left of each line within the bounds
        QSizeF size;            // the bounds they were laid out for
    };
    const Laid &laidOut();
    void relayout();

    std::optional<Laid> m_laid;
    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Alignment m_alignment = Alignment::Left;
    int m_numberOfLines = 1;
    QColor m_shadowColor;
    QSizeF m_shadowOffset = QSizeF(0, -1);
};
