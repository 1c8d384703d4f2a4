#pragma once

#include "platform/media/RenderContext.h"

#include <QOpenGLWidget>

// Draws the video with mpv's OpenGL renderer into the widget's framebuffer. The render context
// lives as long as the widget's GL context: Qt drops that context when the widget moves to
// another window, and initializeGL() then builds a new one.
class OpenGLVideoWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit OpenGLVideoWidget(mpv_handle *mpv, QWidget *parent = nullptr);
    ~OpenGLVideoWidget() override;

    RenderContext *renderContext() { return &m_context; }
    void release();

signals:
    // mpv could not draw into this GL context; the caller should switch to software drawing.
    void renderingUnavailable();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void onUpdateRequested();

    mpv_handle *m_mpv;
    RenderContext m_context;
};
