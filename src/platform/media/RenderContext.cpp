/*
 * Owns one mpv render context. create() replaces any previous one and routes mpv's update callback
 * through a QueuedWakeUp. takeFrame() and render() pair a queued frame with its draw through
 * m_framePending, and release() unhooks the context and frees it.
 */
#include "platform/media/RenderContext.h"

#include "platform/foundation/Log.h"
#include "platform/media/MpvLibrary.h"

RenderContext::RenderContext(QObject *parent)
    : QObject(parent)
{
}

RenderContext::~RenderContext()
{
    release();
}

bool RenderContext::create(mpv_handle *mpv, mpv_render_param *params)
{
    // Calling create() again first frees the current context.
    release();
    if (!mpv)
        return false;
    const int result = MpvLibrary::loaded().renderContextCreate(&m_context, mpv, params);
    if (result < 0) {
        qCWarning(lcMedia) << "mpv: no render context:" << MpvLibrary::errorText(result);
        m_context = nullptr;
        return false;
    }
    // The callback only posts a wake-up, since mpv calls it on its own threads.
    MpvLibrary::loaded().renderContextSetUpdateCallback(m_context, &RenderContext::onUpdate, this);
    emit created();
    return true;
}

void RenderContext::release()
{
    if (!m_context)
        return;
    // After this returns no update callback runs; already posted calls die with this object or
    // find no context.
    MpvLibrary::loaded().renderContextSetUpdateCallback(m_context, nullptr, nullptr);
    MpvLibrary::loaded().renderContextFree(m_context);
    m_context = nullptr;
    m_framePending = false;
}

void RenderContext::onUpdate(void *self)
{
    static_cast<RenderContext *>(self)->m_update.wakeUp();
}

bool RenderContext::takeFrame()
{
    // Only the frame bit of mpv's update flags counts; any other update gives false.
    if (!m_context || !(MpvLibrary::loaded().renderContextUpdate(m_context) & MPV_RENDER_UPDATE_FRAME))
        return false;
    m_framePending = true;
    emit frameAvailable();
    return true;
}

void RenderContext::render(mpv_render_param *params)
{
    if (!m_context)
        return;
    MpvLibrary::loaded().renderContextRender(m_context, params);
    // frameDrawn fires once for each frame taken, not for each render, so a redraw after a resize
    // stays silent.
    if (m_framePending) {
        m_framePending = false;
        emit frameDrawn();
    }
}
