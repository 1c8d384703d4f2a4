/*
 * Draws placeholder pictures on request and caches the encoded bytes. serve checks the path
 * pattern and size limits, then looks up the cache by full path. On a miss, draw paints a
 * gradient, two centred discs and a caption, all coloured from a hue derived from the name, and
 * encodes the result as JPEG or PNG.
 */
#include "PictureMaker.h"

#include "Router.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

namespace {
constexpr int kMinSide = 8;
constexpr int kMaxSide = 2048;
// Once the cache holds this many pictures, it is emptied completely before the next one is added.
constexpr qsizetype kMaxCached = 256;
} // namespace

void PictureMaker::addRoutes(Router &router)
{
    router.routePrefix({QStringLiteral("GET")}, QStringLiteral("/pictures/"),
                       [this](const Request &request) { return serve(request); });
}

Reply PictureMaker::serve(const Request &request)
{
    static const QRegularExpression pattern(
        QStringLiteral("^/pictures/([A-Za-z0-9_-]+)-(\\d{1,4})x(\\d{1,4})\\.(jpg|jpeg|png)$"));
    const QRegularExpressionMatch match = pattern.match(request.path());
    // Without a match the captures are empty and toInt gives 0; the check below rejects that case
    // anyway.
    const int width = match.captured(2).toInt();
    const int height = match.captured(3).toInt();
    if (!match.hasMatch() || width < kMinSide || height < kMinSide || width > kMaxSide
        || height > kMaxSide)
        return Reply::text(QStringLiteral("no such picture\n"), 404);
    const bool png = match.captured(4) == QLatin1String("png");
    // The cache key is the whole path, so .jpg and .jpeg of the same size are drawn and stored
    // separately.
    auto cached = m_cache.constFind(request.path());
    if (cached == m_cache.cend()) {
        if (m_cache.size() >= kMaxCached)
            m_cache.clear();
        cached = m_cache.insert(request.path(),
                                draw(match.captured(1), width, height, png ? "PNG" : "JPEG"));
    }
    return Reply::raw(*cached, png ? "image/png" : "image/jpeg");
}

QByteArray PictureMaker::draw(const QString &name, int width, int height, const char *format)
{
    // The same name gives the same hue, and so the same colours, at every size.
    const int hue = int(qHash(name) % 360);
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 140));
    painter.fillRect(image.rect(), background);
    // For 300x200 the plate is 133, giving an outer disc of radius 66 and an inner one of radius
    // 33.
    const int plate = qMin(width, height) * 2 / 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QPoint(width / 2, height / 2), plate / 2, plate / 2);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 180, 200));
    painter.drawEllipse(QPoint(width / 2, height / 2), plate / 4, plate / 4);
    if (height >= 40) {
        QFont font = painter.font();
        // For height 200 the caption is 16 pixels tall. No caption is drawn below height 40.
        font.setPixelSize(qMax(8, height / 12));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("%1  %2x%3").arg(name).arg(width).arg(height));
    }
    // The painter must be ended before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}
