/*
 * Draws a control from per-state tables of background pictures, pictures, titles, title colours
 * and shadow colours. Each lookup goes through valueFor, which falls back from the exact state to
 * simpler ones. State and content setters call refreshTitle, which pushes the current title and
 * colours into the inner label and lays out again; painting draws the background and the picture,
 * darkening or dimming them when the state has no picture of its own.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QPainter>

namespace {
constexpr qreal kImageTitleGap = 4;

// Darkens (highlighted) or dims (disabled) a picture that has no picture of its own for that
// state.
void drawAdjusted(QPainter &painter, const Image &image, const QRectF &rect, Control::State s)
{
    if (s & Control::Disabled) {
        painter.save();
        // Disabled is checked first: a picture both disabled and highlighted is only dimmed.
        painter.setOpacity(painter.opacity() * 0.5);
        image.draw(painter, rect);
        painter.restore();
    } else if (s & Control::Highlighted) {
        const QSizeF onDevice = painter.deviceTransform().mapRect(rect).size();
        // The picture is rasterised at its on-device size, at least 1 x 1, so the darkening stays
        // sharp.
        QImage px = image.toImage(onDevice.toSize().expandedTo(QSize(1, 1)));
        QPainter p(&px);
        // SourceAtop darkens only where the picture has pixels, leaving transparent parts clear.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(px.rect(), QColor(0, 0, 0, 90));
        p.end();
        Image(px).draw(painter, rect);
    } else {
        image.draw(painter, rect);
    }
}
} // namespace

Button::Button(const QRectF &frame, QWidget *parent)
    : Control(frame, parent), m_titleLabel(new Label(bounds(), this))
{
    m_titleLabel->setInternalPart(true);
    m_titleLabel->setFont(Fonts::boldSystemFont(15));
    m_titleLabel->setTextAlignment(Label::Alignment::Center);
    // White is the normal title colour until setTitleColor changes it.
    m_titleColors.insert(Normal, Qt::white);
    refreshTitle();
}

template <class T>
T Button::valueFor(const QHash<int, T> &values, State s) const
{
    // Lookup order: the exact combined state, then Selected, then Highlighted, then Disabled, then
    // Normal. Example: Selected|Highlighted with values for Selected and Highlighted gets the
    // Selected one. With no Normal value the result is a default-constructed value, such as a null
    // image or an empty string.
    const int exact = int(s);
    if (values.contains(exact))
        return values.value(exact);
    if ((s & Selected) && values.contains(int(Selected)))
        return values.value(int(Selected));
    for (StateFlag f : {Highlighted, Disabled}) {
        if ((s & f) && values.contains(int(f)))
            return values.value(int(f));
    }
    return values.value(int(Normal));
}

void Button::setImage(const Image &image, State s)
{
    m_images.insert(int(s), image);
    // The picture moves the title, so layout runs again.
    layoutSubviews();
    update();
}

Image Button::imageForState(State s) const
{
    return valueFor(m_images, s);
}

void Button::setBackgroundImage(const Image &image, State s)
{
    m_backgrounds.insert(int(s), image);
    update();
}

Image Button::backgroundImageForState(State s) const
{
    return valueFor(m_backgrounds, s);
}

void Button::setTitle(const QString &title, State s)
{
    m_titles.insert(int(s), title);
    refreshTitle();
}

QString Button::titleForState(State s) const
{
    return valueFor(m_titles, s);
}

void Button::setTitleColor(const QColor &color, State s)
{
    m_titleColors.insert(int(s), color);
    refreshTitle();
}

QColor Button::titleColorForState(State s) const
{
    return valueFor(m_titleColors, s);
}

void Button::setTitleShadowColor(const QColor &color, State s)
{
    m_shadowColors.insert(int(s), color);
    refreshTitle();
}

void Button::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    refreshTitle();
}

void Button::setSelected(bool selected)
{
    Control::setSelected(selected);
    refreshTitle();
}

void Button::setHighlighted(bool highlighted)
{
    Control::setHighlighted(highlighted);
    refreshTitle();
}

void Button::refreshTitle()
{
    const State s = state();
    m_titleLabel->setText(titleForState(s));
    QColor color = titleColorForState(s);
    if ((s & Disabled) && !m_titleColors.contains(int(Disabled)))
        color.setAlphaF(color.alphaF() * 0.5);
    m_titleLabel->setTextColor(color);
    m_titleLabel->setShadowColor(valueFor(m_shadowColors, s));
    layoutSubviews();
}

QRectF Button::imageRect() const
{
    const Image img = currentImage();
    if (img.isNull())
        return QRectF();
    QSizeF size = img.size();
    const QRectF b = bounds();
    // A picture larger than the button shrinks to fit, keeping its proportions.
    if (size.width() > b.width() || size.height() > b.height())
        size.scale(b.size(), Qt::KeepAspectRatio);
    const QString title = m_titleLabel->text();
    if (title.isEmpty())
        return QRectF(b.center() - QPointF(size.width() / 2, size.height() / 2), size);
    const qreal titleWidth =
        Label::textSize(title, m_titleLabel->font(), QSizeF(b.width(), b.height()), 1).width();
    // Example: bounds 100 x 40, a 20 x 20 picture and a 50-wide title give a total of 74, so the
    // picture sits at (13, 10) and the title starts at 37.
    const qreal total = qMin(b.width(), size.width() + kImageTitleGap + titleWidth);
    return QRectF(QPointF(b.center().x() - total / 2, b.center().y() - size.height() / 2), size);
}

void Button::layoutSubviews()
{
    const QRectF img = imageRect();
    QRectF titleRect = bounds();
    if (!img.isNull())
        titleRect.setLeft(img.right() + kImageTitleGap);
    // With both a picture and a title, the title is left-aligned, starting after the picture and
    // the gap.
    if (!img.isNull() && !m_titleLabel->text().isEmpty())
        m_titleLabel->setTextAlignment(Label::Alignment::Left);
    m_titleLabel->setFrame(titleRect);
}

QSizeF Button::sizeThatFits(const QSizeF &size) const
{
    const QSizeF title =
        Label::textSize(m_titleLabel->text(), m_titleLabel->font(), size, 1);
    const QSizeF image = currentImage().size();
    // The gap counts only when both title and picture have a size; the result never goes below the
    // background picture's size.
    const qreal gap = (!title.isEmpty() && !image.isEmpty()) ? kImageTitleGap : 0;
    QSizeF out(title.width() + image.width() + gap, qMax(title.height(), image.height()));
    const QSizeF bg = backgroundImageForState(state()).size();
    return out.expandedTo(bg);
}

void Button::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    usePoints(painter);
    const State s = state();
    const Image bg = backgroundImageForState(s);
    if (!bg.isNull()) {
        // A picture set for exactly this state is drawn unadjusted.
        const bool own = m_backgrounds.contains(int(s));
        drawAdjusted(painter, bg, bounds(), own ? State(Normal) : s);
    }
    const Image img = imageForState(s);
    if (!img.isNull()) {
        const bool own = m_images.contains(int(s));
        drawAdjusted(painter, img, imageRect(), own ? State(Normal) : s);
    }
}
