#pragma once

#include <QObject>

#include "platform/media/QueuedWakeUp.h"

#include <mpv/render.h>

// An mpv render context bound to one video widget. mpv calls the update callback on its own
// threads; the callback only posts updateRequested() to the owner's thread, where the widget
// takes the frame and renders it. Every call here runs on the owner's thread.
class RenderContext : public QObject {
    Q_OBJECT
public:
    explicit RenderContext(QObject *parent = nullptr);
    ~RenderContext() override;

    bool create(mpv_handle *mpv, mpv_render_param *params);
    // Must happen before the mpv core goes (and, for OpenGL, while the GL context is current).
    void release();
    bool isValid() const { return m_context != nullptr; }

    // True when mpv has queued a new frame that the next render() will draw.
    bool takeFrame();
    void render(mpv_render_param *params);

signals:
    void created();
    void updateRequested();
    // A newly queued frame became available / was drawn into the target.
    void frameAvailable();
    void frameDrawn();

private:
    static void onUpdate(void *self);

    mpv_render_context *m_context = nullptr;
    bool m_framePending = false;
    QueuedWakeUp m_update{this, [this] {
        if (m_context)
            emit updateRequested();
    }};
};
