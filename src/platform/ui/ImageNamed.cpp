/*
 * Finds the shipped pictures in the bundle's images directory by base name. The extension and any
 * @2x or @3x suffix are stripped first, and SVG is tried before PNG. Each result, including a
 * miss, is kept in a static hash for the rest of the process, so later calls with any spelling of
 * the same name return the same shared picture.
 */
#include "platform/ui/ImageNamed.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
QString imagesDir()
{
    return Bundle::mainBundle().resourcePath() + QStringLiteral("/images");
}
} // namespace

QString ImageNamed::baseName(const QString &name)
{
    QString base = name;
    // Extensions match in any case; the scale suffix below only in lowercase.
    if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)
        || base.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.endsWith(QStringLiteral("@2x")) || base.endsWith(QStringLiteral("@3x")))
        base.chop(3);
    return base;
}

Image ImageNamed::image(const QString &name)
{
    // A missing name is stored as a null picture, so it warns only once.
    static QHash<QString, Image> cache; // the shipped set is small and fixed
    const QString base = baseName(name);
    auto it = cache.constFind(base);
    if (it != cache.constEnd())
        return *it;
    Image img;
    // When both files exist, the SVG wins.
    for (const char *ext : {".svg", ".png"}) {
        const QString path = imagesDir() + QLatin1Char('/') + base + QLatin1String(ext);
        if (QFileInfo::exists(path)) {
            img = Image::fromFile(path);
            break;
        }
    }
    if (img.isNull())
        qCWarning(lcUi) << "no picture named" << name;
    cache.insert(base, img);
    return img;
}

QStringList ImageNamed::availableNames()
{
    QStringList names;
    const QStringList files = QDir(imagesDir()).entryList(
        {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        names << QFileInfo(f).completeBaseName();
    return names;
}
