/*
 * Hosts an mpv render context in a QOpenGLWidget. initializeGL() creates the context for each new
 * GL context. mpv's wake-ups reach onUpdateRequested(), which schedules a repaint only for a new
 * frame, and paintGL() renders into the widget's framebuffer.
 */
#include "platform/media/OpenGLVideoWidget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace {
// mpv looks GL functions up through this. It resolves them against whichever Qt context is
// current, so it gives null when none is.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}
} // namespace

OpenGLVideoWidget::OpenGLVideoWidget(mpv_handle *mpv, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_mpv(mpv)
{
    connect(&m_context, &RenderContext::updateRequested, this,
            &OpenGLVideoWidget::onUpdateRequested);
}

OpenGLVideoWidget::~OpenGLVideoWidget()
{
    // The base class destroys the GL context after this body; its aboutToBeDestroyed must not
    // call release() on this half-destroyed widget.
    if (QOpenGLContext *glContext = context())
        disconnect(glContext, &QOpenGLContext::aboutToBeDestroyed, this,
                   &OpenGLVideoWidget::release);
    release();
}

void OpenGLVideoWidget::release()
{
    if (!m_context.isValid())
        return;
    // An OpenGL render context has to be freed with its GL context current.
    makeCurrent();
    m_context.release();
    doneCurrent();
}

void OpenGLVideoWidget::initializeGL()
{
    // initializeGL() runs again for every new GL context, so the connection is made unique. It
    // frees the render context while its GL context still exists.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OpenGLVideoWidget::release,
            Qt::UniqueConnection);
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (!m_context.create(m_mpv, params))
        emit renderingUnavailable();
}

void OpenGLVideoWidget::paintGL()
{
    // With no render context, because creation failed or has not happened yet, the widget paints
    // plain black.
    if (!m_context.isValid()) {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // mpv wants the size in device pixels: 800×600 at a ratio of 2 gives a 1600×1200 target.
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio),
                       int(height() * ratio), 0};
    // flipY is set because the target is the widget's default framebuffer. noBlock keeps render()
    // from waiting for the frame's display time.
    int flipY = 1;
    int noBlock = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noBlock},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_context.render(params);
}

void OpenGLVideoWidget::onUpdateRequested()
{
    // Checking for a frame uses mpv's GL renderer, so the widget's context is made current around
    // the check.
    makeCurrent();
    const bool frame = m_context.takeFrame();
    doneCurrent();
    if (frame)
        update();
}
