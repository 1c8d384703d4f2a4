/*
 * Picks a renderer widget once per process, fills itself with it and relays its render context's
 * signals. It emits ready when a context exists, plus one-shot first-frame signals armed by
 * watchForFirstFrame(). If the OpenGL widget reports that mpv cannot draw, a software widget takes
 * its place for the same core.
 */
#include "platform/media/VideoSurface.h"

#include "platform/media/OpenGLVideoWidget.h"
#include "platform/media/SoftwareVideoWidget.h"
#include "platform/media/VideoBackendChoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPalette>

#include <chrono>

namespace {
VideoSurface::Backend probeOpenGL(bool refuseSoftwareRenderer)
{
    QOpenGLContext probe;
    if (!probe.create())
        return VideoSurface::Backend::Software;
    // When the software check is off, creating a context is enough. Otherwise the context is made
    // current on an offscreen surface so GL_RENDERER can be read.
    if (!refuseSoftwareRenderer)
        return VideoSurface::Backend::OpenGL;
    QOffscreenSurface surface;
    surface.setFormat(probe.format());
    surface.create();
    if (!probe.makeCurrent(&surface))
        return VideoSurface::Backend::Software;
    const auto *renderer = reinterpret_cast<const char *>(probe.functions()->glGetString(GL_RENDERER));
    const bool software = VideoBackendChoice::isSoftwareRenderer(QByteArray(renderer));
    probe.doneCurrent();
    return software ? VideoSurface::Backend::Software : VideoSurface::Backend::OpenGL;
}
} // namespace

VideoSurface::VideoSurface(mpv_handle *mpv, Backend backend, QWidget *parent)
    : QWidget(parent)
    , m_mpv(mpv)
    , m_backend(backend)
{
    // Black behind the renderer, so the area stays black before the first frame and while the
    // backend is swapped.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    useBackend(backend);
}

VideoSurface::~VideoSurface()
{
    release();
}

VideoSurface::Backend VideoSurface::preferredBackend()
{
    // A function-local static, so gathering and probing run once, on the first call. The probe
    // refuses software rasterizers unless opengl was requested explicitly.
    static const Backend backend = [] {
        const VideoBackendChoice::Facts facts = VideoBackendChoice::gather();
        if (const auto settled = VideoBackendChoice::settledBy(facts))
            return *settled;
        return probeOpenGL(facts.requested != QLatin1String("opengl"));
    }();
    return backend;
}

void VideoSurface::prepareWindow(QWidget *window)
{
    // Nothing to do once the native window exists, or when video will not use OpenGL.
    if (!window || window->windowHandle() || preferredBackend() != Backend::OpenGL)
        return;
    // Qt gives a window its OpenGL-capable surface when one of its widgets renders with
    // OpenGL at the time the native window is made; this one never shows or draws.
    auto *placeholder = new QOpenGLWidget(window);
    placeholder->setObjectName(QStringLiteral("videoSurfacePlaceholder"));
    placeholder->hide();
}

void VideoSurface::useBackend(Backend backend)
{
    if (m_renderer)
        m_renderer->deleteLater();
    m_backend = backend;
    if (backend == Backend::OpenGL) {
        auto *widget = new OpenGLVideoWidget(m_mpv, this);
        // Queued, so the switch happens after initializeGL() has returned rather than while the
        // failing widget is still inside it.
        connect(widget, &OpenGLVideoWidget::renderingUnavailable, this,
                [this] { useBackend(Backend::Software); }, Qt::QueuedConnection);
        m_context = widget->renderContext();
        m_renderer = widget;
    } else {
        auto *widget = new SoftwareVideoWidget(m_mpv, this);
        m_context = widget->renderContext();
        m_renderer = widget;
    }
    connect(m_context, &RenderContext::created, this, &VideoSurface::ready);
    connect(m_context, &RenderContext::frameAvailable, this, &VideoSurface::onFrameAvailable);
    connect(m_context, &RenderContext::frameDrawn, this, &VideoSurface::onFrameDrawn);
    m_renderer->setGeometry(rect());
    m_renderer->show();
    // A software widget creates its context in its own constructor, before created was connected,
    // so ready is posted here. The OpenGL widget creates its context later, in initializeGL(), and
    // emits created then.
    if (m_context->isValid())
        QMetaObject::invokeMethod(this, &VideoSurface::ready, Qt::QueuedConnection);
}

bool VideoSurface::isReady() const
{
    return m_renderer && m_context->isValid();
}

void VideoSurface::watchForFirstFrame()
{
    m_watchReady = true;
    m_watchDrawn = true;
}

void VideoSurface::release()
{
    // An OpenGL context must be freed with its GL context current, which the widget's own
    // release() arranges.
    if (auto *gl = qobject_cast<OpenGLVideoWidget *>(m_renderer.data()))
        gl->release();
    else if (m_renderer)
        m_context->release();
}

void VideoSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_renderer)
        m_renderer->setGeometry(rect());
}

void VideoSurface::onFrameAvailable()
{
    if (!m_watchReady)
        return;
    // Cleared before emitting, so each watchForFirstFrame() yields at most one signal.
    m_watchReady = false;
    emit firstFrameReady();
}

void VideoSurface::onFrameDrawn()
{
    if (!m_watchDrawn)
        return;
    m_watchDrawn = false;
    // Nanoseconds since the steady clock's epoch, comparable with other steady_clock readings in
    // the same process.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    emit firstFrameDrawn(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}
