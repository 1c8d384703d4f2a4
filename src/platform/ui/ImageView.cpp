/*
 * Draws one picture into the rectangle its content mode gives. That picture is the highlighted
 * image while highlighted, when one is set, and the normal image otherwise. With clipping and a
 * corner radius, drawing is clipped to the rounded bounds. Each setter repaints, and sizeThatFits
 * reports the shown picture's size in points, whatever size is offered.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>
#include <QPainterPath>

ImageView::ImageView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image &image, QWidget *parent)
    : ImageView(QRectF(QPointF(0, 0), image.size()), parent)
{
    m_image = image;
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    update();
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

Image ImageView::shownImage() const
{
    return (m_highlighted && !m_highlightedImage.isNull()) ? m_highlightedImage : m_image;
}

QSizeF ImageView::sizeThatFits(const QSizeF &) const
{
    return shownImage().size();
}

QRectF ImageView::imageRect() const
{
    const QRectF b = bounds();
    const QSizeF s = shownImage().size();
    // A picture with no size gives an empty rectangle, which draw skips.
    if (s.isEmpty())
        return QRectF();
    QSizeF size = s;
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        return b;
    case ContentMode::ScaleAspectFit:
        // A 200×100 picture fitted into 100×100 bounds becomes 100×50, centred with its top at 25.
        size.scale(b.size(), Qt::KeepAspectRatio);
        break;
    case ContentMode::ScaleAspectFill:
        // The same picture filling 100×100 becomes 200×100, with its left edge at -50, so the
        // sides reach past the bounds.
        size.scale(b.size(), Qt::KeepAspectRatioByExpanding);
        break;
    // The picture keeps its own size around the centre and may overflow the bounds.
    case ContentMode::Center:
        break;
    }
    return QRectF(b.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void ImageView::paintEvent(QPaintEvent *event)
{
    // The base paint goes first, so the picture lies over it.
    View::paintEvent(event);
    const Image img = shownImage();
    if (img.isNull())
        return;
    QPainter painter(this);
    usePoints(painter);
    // Clipped only when clipping is on and the radius is positive; the plain case needs no clip
    // path.
    if (clipsToBounds() && cornerRadius() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(roundedBoundsPath());
    }
    img.draw(painter, imageRect());
}
