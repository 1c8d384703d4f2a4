#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

// Shows a picture, placed by its content mode. User interaction is off by default. With
// clipsToBounds and a corner radius, the picture's corners are rounded.
class ImageView : public View {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    explicit ImageView(const Image &image, QWidget *parent = nullptr); // framed to the picture

    Image image() const { return m_image; }
    void setImage(const Image &image);
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    // Where the picture is drawn in the bounds, for the current mode.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Image shownImage() const;

    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_mode = ContentMode::ScaleToFill;
};
