/*
 * Renders mpv's software output into a 64-byte-aligned QImage sized to the widget in device
 * pixels, then paints that image. A new frame or a resize triggers a render, and paintEvent only
 * copies the last image to the screen.
 */
#include "platform/media/SoftwareVideoWidget.h"

#include <QPainter>

#include <cstdlib>

namespace {
// mpv's fast paths want the rows and the buffer on 64-byte boundaries.
constexpr qsizetype kAlignment = 64;

qsizetype alignedStride(int width)
{
    // Four bytes per pixel, rounded up to the alignment: a width of 100 gives 400 bytes and a
    // stride of 448.
    const qsizetype bytes = qsizetype(width) * 4;
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

QImage alignedImage(const QSize &size)
{
    const qsizetype stride = alignedStride(size.width());
    // The stride is a multiple of 64, so the total size is one too, as aligned_alloc requires.
    void *buffer = std::aligned_alloc(kAlignment, size_t(stride * size.height()));
    if (!buffer)
        return {};
    // "bgr0" in memory is 0xXXRRGGBB read as a native 32-bit word on little-endian machines.
    QImage image(static_cast<uchar *>(buffer), size.width(), size.height(), stride,
                 QImage::Format_RGB32, [](void *data) { std::free(data); }, buffer);
    // The buffer is fresh, uninitialised memory, so it is filled with black until mpv draws into
    // it.
    image.fill(Qt::black);
    return image;
}
} // namespace

SoftwareVideoWidget::SoftwareVideoWidget(mpv_handle *mpv, QWidget *parent)
    : QWidget(parent)
{
    // paintEvent covers the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_context, &RenderContext::updateRequested, this,
            &SoftwareVideoWidget::onUpdateRequested);
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_context.create(mpv, params);
}

void SoftwareVideoWidget::onUpdateRequested()
{
    if (m_context.takeFrame())
        renderFrame();
}

void SoftwareVideoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    renderFrame(); // redraws the current frame at the new size
}

void SoftwareVideoWidget::ensureImageSize()
{
    // The image is at least 2×2, so a hidden or zero-sized widget still gets one. A 640×360 widget
    // at ratio 1.5 asks for 960×540.
    const QSize wanted = (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo({2, 2});
    if (m_image.size() != wanted)
        m_image = alignedImage(wanted);
}

void SoftwareVideoWidget::renderFrame()
{
    if (!m_context.isValid())
        return;
    ensureImageSize();
    if (m_image.isNull())
        return;
    int size[2] = {m_image.width(), m_image.height()};
    size_t stride = size_t(m_image.bytesPerLine());
    int noBlock = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_image.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noBlock},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_context.render(params);
    update();
}

void SoftwareVideoWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The image is null when allocation failed or before the first render.
    if (m_image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), m_image);
}
