// render-icon SVG OUTDIR SIZE...
// Draws the SVG as OUTDIR/SIZExSIZE.png for each size: the application icon's bitmap sizes.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Painting on a QImage needs a GUI application but no screen, so the offscreen platform is
    // used unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    // The program name, the SVG, the output directory and at least one size are needed, so fewer
    // than four arguments is a usage error.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render-icon SVG OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "render-icon: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const QString &sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        // toInt gives 0 for non-numeric text, so any size that is not a positive number stops with
        // status 2. Sizes written before it remain on disk.
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Without this fill, the areas the SVG does not cover would hold undefined pixels rather
        // than transparency.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        // %2 is used twice; for example, size 48 and OUTDIR "out" give out/48x48.png.
        const QString path = QStringLiteral("%1/%2x%2.png").arg(args.at(2)).arg(size);
        if (!image.save(path)) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
