#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <future>

// libmpv's entry points, resolved from the shared library at run time rather than linked:
// loading libmpv and the libraries it pulls in costs more than the rest of the application's
// start-up, and nothing needs it before the first video. The application starts loading it in
// the background once the first screen is up (loadInBackground); the first use waits for that,
// or loads it then.
class MpvLibrary {
public:
    // Null when libmpv could not be loaded or lacks an entry point (logged once).
    static const MpvLibrary *instance();
    // The library, for those holding a core or render context made with it.
    static const MpvLibrary &loaded() { return *instance(); }
    // Starts loading on a worker thread; no-op once loading has started.
    static void loadInBackground();
    // True once loading has ended, however it went: instance() then answers at once.
    static bool hasLoaded();

    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_command_node_async) commandNodeAsync = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_get_property_async) getPropertyAsync = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&::mpv_render_context_render) renderContextRender = nullptr;
    decltype(&::mpv_render_context_free) renderContextFree = nullptr;

    // mpv's text for an error code, also without the library.
    static const char *errorText(int error);

private:
    static std::shared_future<const MpvLibrary *> &loading(bool inBackground);
    static const MpvLibrary *load();
    bool resolve(void *library);
};
