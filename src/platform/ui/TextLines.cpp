/*
 * Breaks a text into drawable lines: it normalises line breaks, wraps each paragraph to the width
 * with QTextLayout, and records every wrapped line's start and length in the whole text. It then
 * keeps as many lines as maxLines and maxHeight allow, with at least one. If lines were dropped,
 * the last kept line is replaced by everything that remains, elided to the width. Trailing spaces
 * are stripped, and the per-line and overall sizes are accumulated.
 */
#include "platform/ui/TextLines.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

TextLines TextLines::layout(const QString &text, const QFont &font, qreal width,
                            qreal maxHeight, int maxLines)
{
    TextLines out;
    if (text.isEmpty())
        return out;
    const QFontMetricsF fm(font);
    const qreal lineHeight = fm.height();
    QString normalized = text;
    // CRLF is replaced before lone CR, so "a\r\nb" yields one break, not two.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));

    // Every wrapped line with its start in the whole text, so the rest can be elided.
    struct Raw { int start; int length; };
    QList<Raw> raw;
    int base = 0;
    for (const QString &para : paragraphs) {
        // An empty paragraph still takes one line of height.
        if (para.isEmpty()) {
            raw.append({base, 0});
        } else {
            QTextLayout layout(para, font);
            QTextOption option;
            // Words wider than the width are broken mid-word rather than overflowing.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                raw.append({base + line.textStart(), line.textLength()});
            }
            layout.endLayout();
        }
        // The +1 accounts for the dropped '\n', so starts index into normalized. For example, in
        // "ab\ncd" the second paragraph starts at 3.
        base += para.size() + 1;
    }

    int keep = raw.size();
    if (maxLines > 0)
        keep = qMin(keep, maxLines);
    // The count is floored; the 0.01 tolerance keeps a line whose height fits only up to rounding.
    // For example, line height 20 and maxHeight 59.995 give 3. Even a maxHeight below one line
    // keeps one.
    const int byHeight = int((maxHeight + 0.01) / lineHeight);
    keep = qMax(1, qMin(keep, byHeight));

    for (int i = 0; i < keep; ++i) {
        QString lineText = normalized.mid(raw[i].start, raw[i].length);
        // This line is taken only when lines were cut. It then covers the rest of the text, with
        // breaks turned into spaces.
        if (i == keep - 1 && keep < raw.size()) {
            // The last kept line carries the rest, elided to the width.
            QString rest = normalized.mid(raw[i].start);
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            QString elided = fm.elidedText(rest, Qt::ElideRight, width);
            // The joined rest can fit the width and come back unelided. An ellipsis is then forced
            // after this line's own text so that the cut still shows.
            if (elided == rest) // fits only because the line breaks were dropped
                elided = fm.elidedText(lineText.trimmed() + QChar(0x2026), Qt::ElideRight, width);
            lineText = elided;
        }
        // Wrapping at word boundaries leaves trailing spaces, which are dropped so the width
        // measures only visible text.
        while (lineText.endsWith(QLatin1Char(' ')))
            lineText.chop(1);
        // A line is never reported wider than the wrap width.
        const qreal w = qMin(width, fm.horizontalAdvance(lineText));
        out.lines.append({lineText, w, lineHeight, fm.ascent()});
        out.width = qMax(out.width, w);
        out.height += lineHeight;
    }
    return out;
}
