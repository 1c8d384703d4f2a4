#pragma once

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;
class QSvgRenderer;

// A picture: a raster image or vector artwork, sized in points. Copies share the data.
// Vector artwork is drawn sharp at any size and scale.
class Image {
public:
    Image() = default;
    explicit Image(const QImage &image);
    static Image fromFile(const QString &path);   // SVG or any raster format Qt reads
    static Image fromData(const QByteArray &data); // null when the bytes are not a picture

    bool isNull() const { return !m_raster && !m_svg; }
    QSizeF size() const;

    void draw(QPainter &painter, const QRectF &target) const;
    // The picture as pixels, at `pixelSize` (default: its size in points).
    QImage toImage(const QSize &pixelSize = QSize()) const;
    // The part `rect` (in points) of the picture, as a raster picture.
    Image cropped(const QRectF &rect) const;

    // A picture drawn stretchable: the caps keep their size, the middle stretches.
    Image resizable(const QMarginsF &capInsets) const;
    QMarginsF capInsets() const { return m_caps; }

    bool operator==(const Image &other) const
    {
        return m_raster == other.m_raster && m_svg == other.m_svg && m_caps == other.m_caps;
    }

private:
    void drawStretchable(QPainter &painter, const QRectF &target) const;
    void drawVector(QPainter &painter, const QRectF &target) const;

    struct VectorCache {
        static constexpr std::size_t kSizes = 4;
        std::vector<QImage> renderings;
    };

    std::shared_ptr<const QImage> m_raster;
    std::shared_ptr<QSvgRenderer> m_svg;
    std::shared_ptr<VectorCache> m_vectorCache; // shared with the copies, like the artwork
    QMarginsF m_caps;
};
