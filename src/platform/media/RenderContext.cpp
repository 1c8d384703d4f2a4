#include "platform/media/RenderContext.h"

#include "platform/foundation/Log.h"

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
    release();
    if (!mpv)
        return false;
    const int result = mpv_render_context_create(&m_context, mpv, params);
    if (result < 0) {
        qCWarning(lcMedia) << "mpv: no render context:" << mpv_error_string(result);
        m_context = nullptr;
        return false;
    }
    mpv_render_context_set_update_callback(m_context, &RenderContext::onUpdate, this);
    emit created();
    return true;
}

void RenderContext::release()
{
    if (!m_context)
        return;
    // After this returns no update callback runs; already posted calls die with this object or
    // find no context.
    mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
    mpv_render_context_free(m_context);
    m_context = nullptr;
    m_framePending = false;
}

void RenderContext::onUpdate(void *self)
{
    static_cast<RenderContext *>(self)->m_update.wakeUp();
}

bool RenderContext::takeFrame()
{
    if (!m_context || !(mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
        return false;
    m_framePending = true;
    emit frameAvailable();
    return true;
}

void RenderContext::render(mpv_render_param *params)
{
    if (!m_context)
        return;
    mpv_render_context_render(m_context, params);
    if (m_framePending) {
        m_framePending = false;
        emit frameDrawn();
    }
}
