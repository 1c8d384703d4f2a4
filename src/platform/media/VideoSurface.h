#pragma once

#include <QPointer>
#include <QWidget>

#include <mpv/client.h>

class RenderContext;

// The widget that shows a movie player's video. It draws with OpenGL where a GPU renders it and
// with mpv's software renderer otherwise (the offscreen platform, software OpenGL, or when
// OpenGL turns out to be unusable), and says when the first frame of a new item is ready and
// drawn.
class VideoSurface : public QWidget {
    Q_OBJECT
public:
    enum class Backend { OpenGL, Software };
    Q_ENUM(Backend)

    // The surface draws for `mpv` until release(); it must be released before that core goes.
    VideoSurface(mpv_handle *mpv, Backend backend, QWidget *parent = nullptr);
    ~VideoSurface() override;

    // OpenGL where a GPU draws it (see VideoBackendChoice), software otherwise; decided once
    // per process.
    static Backend preferredBackend();
    // Makes a top-level widget's native window able to show OpenGL video from the start. Call
    // it before the window is shown: otherwise the first OpenGL surface in it makes Qt create
    // the native window anew (a new window id, a flicker, and the window manager may move it
    // or drop its full-screen state).
    static void prepareWindow(QWidget *window);

    Backend backend() const { return m_backend; }
    // True while mpv has somewhere to draw; a file loaded before that plays without video.
    bool isReady() const;
    // Arms firstFrameReady() and firstFrameDrawn() for the next new frame.
    void watchForFirstFrame();
    void release();

signals:
    // A render context was (re)created.
    void ready();
    void firstFrameReady();
    // steadyClockNs: std::chrono::steady_clock time of the draw, in nanoseconds.
    void firstFrameDrawn(qint64 steadyClockNs);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void useBackend(Backend backend);
    void onFrameAvailable();
    void onFrameDrawn();

    mpv_handle *m_mpv;
    Backend m_backend;
    QPointer<QWidget> m_renderer;
    RenderContext *m_context = nullptr;
    bool m_watchReady = false;
    bool m_watchDrawn = false;
};
