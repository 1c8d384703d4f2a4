/*
 * Registers the .ttf and .otf files found in a list of directories with the font database, once
 * per process, and records their family names in first-seen order. It also turns "Family-Style"
 * names into QFonts. The part before the first dash becomes the family, with spaces put in at
 * camel-case boundaries. The part after it gives the weight through a lowercase table and the
 * slant from any "Italic". font() triggers the loading itself, so callers need no set-up order.
 */
#include "platform/ui/Fonts.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace {
// Set before the scan, so a later call never scans again, even when nothing was loaded.
bool g_loaded = false;
QStringList g_families;

// Everything after the first dash: "Helvetica-Bold" gives "Bold". A name without a dash gives an
// empty string, which weightForName maps to Normal.
QString stylePart(const QString &name)
{
    const int dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : name.mid(dash + 1);
}
} // namespace

QStringList Fonts::fontDirectories()
{
    QStringList dirs;
    // This directory comes first in the list. Because files are deduplicated by file name, a font
    // here takes the place of a file with the same name in the bundle directories.
    const QByteArray assets = qgetenv("BRANTELL_ASSETS_DIR");
    if (!assets.isEmpty())
        dirs << QString::fromLocal8Bit(assets) + QStringLiteral("/fonts");
    const QString resources = Bundle::mainBundle().resourcePath();
    // Lato comes from the system's font package: the font configuration lists it already, and
    // registering it again costs start-up time.
    dirs << resources + QStringLiteral("/fonts")
         << resources + QStringLiteral("/../.assets/fonts");
    return dirs;
}

void Fonts::loadApplicationFonts()
{
    if (g_loaded)
        return;
    g_loaded = true;
    QSet<QString> seenFiles;
    for (const QString &dirPath : fontDirectories()) {
        QDir dir(dirPath);
        const QStringList files =
            dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
        for (const QString &file : files) {
            // Only the file name is compared, not the path, so the first directory that holds a
            // name wins.
            if (seenFiles.contains(file))
                continue; // the same font found through two paths
            seenFiles.insert(file);
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            // addApplicationFont returns -1 when the file cannot be read as a font.
            if (id < 0) {
                qCWarning(lcUi) << "font not loaded:" << dir.filePath(file);
                continue;
            }
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                // Several files of one family, such as its Light and Bold cuts, add the family
                // only once.
                if (!g_families.contains(family))
                    g_families << family;
            }
        }
    }
    if (!g_families.contains(QStringLiteral("Titillium Web")))
        qCWarning(lcUi) << "Titillium Web not found; run scripts/fetch-assets.sh";
}

QStringList Fonts::loadedFamilies()
{
    loadApplicationFonts();
    return g_families;
}

QString Fonts::familyForName(const QString &name)
{
    // "TitilliumWeb-Light" gives "TitilliumWeb"; a name without a dash is used whole.
    const QString family = name.section(QLatin1Char('-'), 0, 0);
    // CamelCase family names carry no spaces: "TitilliumWeb" is "Titillium Web".
    QString spaced;
    for (int i = 0; i < family.size(); ++i) {
        const QChar c = family.at(i);
        // A space goes in only where a capital follows a lowercase letter, so "TitilliumWeb"
        // becomes "Titillium Web" while "ABCFont" stays as it is.
        if (i > 0 && c.isUpper() && family.at(i - 1).isLower())
            spaced += QLatin1Char(' ');
        spaced += c;
    }
    return spaced;
}

QFont::Weight Fonts::weightForName(const QString &name)
{
    QString style = stylePart(name);
    // "BoldItalic" leaves "Bold", and "Italic" alone leaves an empty style, which reads as Normal.
    style.remove(QStringLiteral("Italic"), Qt::CaseInsensitive);
    static const QHash<QString, QFont::Weight> weights = {
        {QStringLiteral("thin"), QFont::Thin},
        {QStringLiteral("hairline"), QFont::Thin},
        {QStringLiteral("extralight"), QFont::ExtraLight},
        {QStringLiteral("ultralight"), QFont::ExtraLight},
        {QStringLiteral("light"), QFont::Light},
        {QStringLiteral("regular"), QFont::Normal},
        {QStringLiteral("medium"), QFont::Medium},
        {QStringLiteral("semibold"), QFont::DemiBold},
        {QStringLiteral("demibold"), QFont::DemiBold},
        {QStringLiteral("bold"), QFont::Bold},
        {QStringLiteral("extrabold"), QFont::ExtraBold},
        {QStringLiteral("heavy"), QFont::ExtraBold},
        {QStringLiteral("black"), QFont::Black},
    };
    // The lookup is lowercased, so "SemiBold" finds DemiBold; an unknown or empty style falls back
    // to Normal.
    return weights.value(style.toLower(), QFont::Normal);
}

bool Fonts::isItalicName(const QString &name)
{
    return stylePart(name).contains(QStringLiteral("Italic"), Qt::CaseInsensitive);
}

QFont Fonts::font(const QString &name, qreal size)
{
    loadApplicationFonts();
    QFont f(familyForName(name));
    f.setWeight(weightForName(name));
    f.setItalic(isItalicName(name));
    // Rounded to whole pixels and at least 1: a size of 0.4 becomes 1, and 13.5 becomes 14.
    f.setPixelSize(qMax(1, qRound(size))); // a point of ours is a logical pixel
    return f;
}

QFont Fonts::systemFont(qreal size)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(qMax(1, qRound(size)));
    return f;
}

QFont Fonts::boldSystemFont(qreal size)
{
    QFont f = systemFont(size);
    f.setWeight(QFont::Bold);
    return f;
}
