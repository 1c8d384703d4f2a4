#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Fonts by the names the screens use: PostScript-style "Family-Style" names such as
// "Lato-Regular", "TitilliumWeb-Light" or "Helvetica-Bold", sized in points.
class Fonts {
public:
    // Registers the shipped font files (Titillium Web; Lato is the system's) with the font
    // database. Safe to call again; font() calls it on first use.
    static void loadApplicationFonts();
    static QStringList loadedFamilies();

    static QFont font(const QString &name, qreal size);
    static QFont systemFont(qreal size);
    static QFont boldSystemFont(qreal size);

    // "TitilliumWeb" -> "Titillium Web"; the style part gives weight and slant.
    static QString familyForName(const QString &name);
    static QFont::Weight weightForName(const QString &name);
    static bool isItalicName(const QString &name);

private:
    static QStringList fontDirectories();
};
