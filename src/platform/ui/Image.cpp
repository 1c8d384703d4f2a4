/*
 * A picture holds either a shared raster image or a shared SVG renderer, plus optional cap insets;
 * copies share both and the vector pixel cache. fromData recognises SVG by its first bytes and
 * otherwise decodes pixels with QImageReader. draw takes one of three paths: the nine-part stretch
 * when caps are set, the vector path through a cache of up to four pixel renderings, or a plain
 * raster draw. toImage, cropped and resizable build new pictures from the same data.
 */
#include "platform/ui/Image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

#include <algorithm>
#include <cmath>

Image::Image(const QImage &image)
{
    // A null QImage leaves both pointers empty, so the picture reads as null.
    if (!image.isNull())
        m_raster = std::make_shared<const QImage>(image);
}

Image Image::fromFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives a null picture.
    if (!file.open(QIODevice::ReadOnly))
        return Image();
    return fromData(file.readAll());
}

Image Image::fromData(const QByteArray &data)
{
    if (data.isEmpty())
        return Image();
    // Only the first 256 bytes are examined, trimmed so that leading whitespace before the XML or
    // svg tag still matches.
    const QByteArray head = data.left(256).trimmed();
    if (head.startsWith("<?xml") || head.startsWith("<svg")) {
        auto renderer = std::make_shared<QSvgRenderer>(data);
        Image img;
        // Bytes that look like SVG but do not parse give a null picture; they are not tried as
        // raster data.
        if (renderer->isValid()) {
            img.m_svg = renderer;
            img.m_vectorCache = std::make_shared<VectorCache>();
        }
        return img;
    }
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so photos come out upright.
    reader.setAutoTransform(true);
    return Image(reader.read());
}

QSizeF Image::size() const
{
    // Points are pixels divided by the device pixel ratio: a 200×100 image with ratio 2 is 100×50
    // points.
    if (m_raster)
        return QSizeF(m_raster->size()) / m_raster->devicePixelRatio();
    if (m_svg)
        return m_svg->viewBoxF().size();
    return QSizeF();
}

void Image::draw(QPainter &painter, const QRectF &target) const
{
    if (isNull() || target.isEmpty())
        return;
    // Cap insets take precedence over both the vector and raster paths.
    if (!m_caps.isNull()) {
        drawStretchable(painter, target);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_svg)
        drawVector(painter, target);
    else
        painter.drawImage(target, *m_raster);
    painter.restore();
}

// Rendering vector artwork costs far more than copying pixels, and the same icon is drawn on
// every repaint of every tile: the pixels are kept for the last few device sizes.
void Image::drawVector(QPainter &painter, const QRectF &target) const
{
    const QTransform &device = painter.deviceTransform();
    const QRectF onDevice = device.mapRect(target);
    const QRect pixelRect = onDevice.toRect();
    const QSize pixels = pixelRect.size();
    // Copied pixels look the same as rendered ones only where they land on whole pixels.
    const bool exactPixels = QRectF(pixelRect) == onDevice;
    // Renders straight to the painter when the transform rotates or shears, when the target does
    // not land on whole device pixels, or when it is empty. For example, a 24×24 target at scale 2
    // uses the cache at 48×48, while one 10.5 wide at scale 1 is rendered directly.
    if (device.type() > QTransform::TxScale || !exactPixels || pixels.isEmpty()) {
        m_svg->render(&painter, target);
        return;
    }
    auto &cache = m_vectorCache->renderings;
    // Renderings are told apart only by pixel size.
    auto hit = std::find_if(cache.begin(), cache.end(), [&](const QImage &i) { return i.size() == pixels; });
    if (hit == cache.end()) {
        QImage rendered(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        QPainter p(&rendered);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        m_svg->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.end();
        // The oldest rendering goes first: with room for 4, a fifth size drops the one cached
        // earliest.
        if (cache.size() >= VectorCache::kSizes)
            cache.erase(cache.begin());
        cache.push_back(std::move(rendered));
        // Taken from the end after push_back, since growing the vector can invalidate earlier
        // iterators.
        hit = cache.end() - 1;
    }
    painter.drawImage(target, *hit);
}

QImage Image::toImage(const QSize &pixelSize) const
{
    // The raster is returned unchanged when no size is asked for or the asked size already
    // matches.
    if (m_raster && (pixelSize.isEmpty() || pixelSize == m_raster->size()))
        return *m_raster;
    // The default size is the point size, at least 1×1.
    const QSize px = pixelSize.isEmpty() ? size().toSize().expandedTo(QSize(1, 1)) : pixelSize;
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    Image plain = *this;
    // Without the caps, draw scales the whole picture instead of going back into drawStretchable,
    // which calls toImage itself.
    plain.m_caps = QMarginsF();
    plain.draw(p, QRectF(QPointF(0, 0), QSizeF(px)));
    return out;
}

Image Image::cropped(const QRectF &rect) const
{
    if (isNull())
        return Image();
    // Vector artwork is rendered at its point size here, so its ratio is 1.
    const QImage full = m_raster ? *m_raster : toImage();
    const qreal dpr = full.devicePixelRatio();
    // Points become pixels through the ratio, then the rectangle is widened to whole pixels and
    // kept inside the image: (0.5, 0, 10, 10) at ratio 2 becomes (1, 0, 20, 20).
    const QRect px = QRectF(rect.topLeft() * dpr, rect.size() * dpr).toAlignedRect()
                         .intersected(full.rect());
    QImage part = full.copy(px);
    part.setDevicePixelRatio(dpr);
    return Image(part);
}

Image Image::resizable(const QMarginsF &capInsets) const
{
    Image img = *this;
    img.m_caps = capInsets;
    return img;
}

void Image::drawStretchable(QPainter &painter, const QRectF &target) const
{
    // Nine parts: corners keep their size, edges stretch along one axis, the middle along both.
    // Rendered for the device pixels the target covers (zoom and screen ratio alike).
    const QTransform &device = painter.deviceTransform();
    // The length of the transform's first column is the horizontal scale, rotation included; it is
    // kept at 0.01 or more so that the rendered size stays positive.
    const qreal scale = qMax<qreal>(0.01, std::hypot(device.m11(), device.m12()));
    const QImage src = toImage((size() * scale).toSize().expandedTo(QSize(1, 1)));
    const QSizeF s = size();
    const qreal l = m_caps.left(), t = m_caps.top(), r = m_caps.right(), b = m_caps.bottom();
    // The grid lines are in points. With caps of 10 on a 30-wide picture drawn 100 wide, the
    // source columns are 0–10, 10–20 and 20–30, and the target columns are 0–10, 10–90 and 90–100.
    const qreal sx[4] = {0, l, s.width() - r, s.width()};
    const qreal sy[4] = {0, t, s.height() - b, s.height()};
    const qreal tx[4] = {target.left(), target.left() + l, target.right() - r, target.right()};
    const qreal ty[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The source coordinates are multiplied by scale, because src was rendered in device
            // pixels.
            const QRectF from(QPointF(sx[col], sy[row]) * scale,
                              QPointF(sx[col + 1], sy[row + 1]) * scale);
            const QRectF to(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
            // Parts with zero size are skipped, as happens with zero caps or with a target
            // narrower than its caps.
            if (from.width() > 0 && from.height() > 0 && to.width() > 0 && to.height() > 0)
                painter.drawImage(to, src, from);
        }
    }
    painter.restore();
}
