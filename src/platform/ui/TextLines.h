#pragma once

#include <QFont>
#include <QList>
#include <QString>

// Word-wrapped lines of a text, shared by measuring and drawing so that both agree.
struct TextLine {
    QString text;   // as drawn (the last kept line may end in an ellipsis)
    qreal width;
    qreal height;
    qreal ascent;
};

struct TextLines {
    QList<TextLine> lines;
    qreal width = 0;  // widest line
    qreal height = 0; // sum of line heights

    // Wraps `text` within `width`; keeps lines while they fit within maxHeight and maxLines
    // (0: no limit), always at least one; text left over ends the last line with an ellipsis.
    static TextLines layout(const QString &text, const QFont &font, qreal width,
                            qreal maxHeight, int maxLines);
};
