#pragma once

#include "platform/media/RenderContext.h"

#include <QImage>
#include <QWidget>

// Draws the video with mpv's software renderer into an image painted by a plain widget. Works
// on every platform plug-in (offscreen included), at the cost of scaling on the CPU.
class SoftwareVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit SoftwareVideoWidget(mpv_handle *mpv, QWidget *parent = nullptr);

    RenderContext *renderContext() { return &m_context; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onUpdateRequested();
    void renderFrame();
    void ensureImageSize();

    RenderContext m_context;
    QImage m_image;
};
