#include "platform/media/MpvLibrary.h"

#include "platform/foundation/Log.h"

#include <dlfcn.h>

#include <chrono>
#include <mutex>

namespace {
constexpr const char *kLibraryNames[] = {"libmpv.so.2", "libmpv.so.1", "libmpv.so"};

template <typename Function>
bool bind(void *library, const char *name, Function &entry)
{
    entry = reinterpret_cast<Function>(dlsym(library, name));
    if (!entry)
        qCWarning(lcMedia) << "mpv: the library has no" << name;
    return entry != nullptr;
}
} // namespace

const MpvLibrary *MpvLibrary::instance()
{
    return loading(false).get();
}

void MpvLibrary::loadInBackground()
{
    loading(true);
}

bool MpvLibrary::hasLoaded()
{
    // A load on first use (deferred) has run by the time anyone asks: instance() ran it.
    return loading(true).wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

// The first caller decides how: a background start (also by asking hasLoaded()) loads on a
// thread of its own, a first use loads on the calling thread. Every later use waits for that
// one load.
std::shared_future<const MpvLibrary *> &MpvLibrary::loading(bool inBackground)
{
    static std::once_flag started;
    static std::shared_future<const MpvLibrary *> loaded;
    std::call_once(started, [inBackground] {
        loaded = std::async(inBackground ? std::launch::async : std::launch::deferred, &MpvLibrary::load).share();
    });
    return loaded;
}

const MpvLibrary *MpvLibrary::load()
{
    void *library = nullptr;
    for (const char *name : kLibraryNames) {
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
            break;
    }
    if (!library) {
        qCWarning(lcMedia) << "mpv: cannot load libmpv:" << dlerror();
        return nullptr;
    }
    static MpvLibrary api;
    if (!api.resolve(library))
        return nullptr;
    return &api;
}

bool MpvLibrary::resolve(void *library)
{
    // Every entry is tried, so the log names all that are missing.
    bool all = true;
    all &= bind(library, "mpv_create", create);
    all &= bind(library, "mpv_initialize", initialize);
    all &= bind(library, "mpv_terminate_destroy", terminateDestroy);
    all &= bind(library, "mpv_set_option_string", setOptionString);
    all &= bind(library, "mpv_request_log_messages", requestLogMessages);
    all &= bind(library, "mpv_set_wakeup_callback", setWakeupCallback);
    all &= bind(library, "mpv_wait_event", waitEvent);
    all &= bind(library, "mpv_command", command);
    all &= bind(library, "mpv_command_node_async", commandNodeAsync);
    all &= bind(library, "mpv_set_property_async", setPropertyAsync);
    all &= bind(library, "mpv_get_property_async", getPropertyAsync);
    all &= bind(library, "mpv_observe_property", observeProperty);
    all &= bind(library, "mpv_error_string", errorString);
    all &= bind(library, "mpv_render_context_create", renderContextCreate);
    all &= bind(library, "mpv_render_context_set_update_callback", renderContextSetUpdateCallback);
    all &= bind(library, "mpv_render_context_update", renderContextUpdate);
    all &= bind(library, "mpv_render_context_render", renderContextRender);
    all &= bind(library, "mpv_render_context_free", renderContextFree);
    return all;
}

const char *MpvLibrary::errorText(int error)
{
    const MpvLibrary *api = instance();
    return api ? api->errorString(error) : "libmpv is not available";
}
