#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

// The drawing attributes of a styled subtitle string: font, colour and a drop shadow.
struct SFTextAttributes {
    QString fontName;
    qreal fontSize = 0;
    QColor foregroundColor;
    qreal shadowBlurRadius = 0;
    QColor shadowColor;
    QPointF shadowOffset;
};
