/*
 * Finds the audio output libmpv settles on, once per process, by running a throwaway core with
 * video off and volume 0 that plays a short silent source and reports the current-ao property.
 * findInBackground runs that search on a one-thread pool owned by the application, and found reads
 * the result under the mutex. The result stays empty until the search ends, or for good if it
 * fails.
 */
#include "platform/media/MpvAudioOutput.h"

#include "platform/foundation/Log.h"
#include "platform/media/MpvLibrary.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThreadPool>

#include <atomic>

namespace {
QMutex g_mutex;
QByteArray g_found;
std::atomic_bool g_started{false};

constexpr int kSearchLimitMs = 10000;

// Returns empty if the core cannot be created, starting or observing fails, the item ends first,
// or ten seconds pass. It waits in quarter-second steps so the deadline is checked.
QByteArray search(const MpvLibrary &mpv)
{
    mpv_handle *core = mpv.create();
    if (!core)
        return {};
    const QByteArray client = QCoreApplication::applicationName().toUtf8();
    for (const auto &[name, value] : {std::pair{"config", "no"}, {"terminal", "no"}, {"video", "no"},
                                      {"ytdl", "no"}, {"load-scripts", "no"}, {"volume", "0"},
                                      {"audio-fallback-to-null", "yes"}})
        mpv.setOptionString(core, name, value);
    if (!client.isEmpty())
        mpv.setOptionString(core, "audio-client-name", client.constData());
    QByteArray output;
    if (mpv.initialize(core) >= 0 && mpv.observeProperty(core, 0, "current-ao", MPV_FORMAT_STRING) >= 0) {
        const char *load[] = {"loadfile", "av://lavfi:anullsrc=d=0.2", nullptr};
        if (mpv.command(core, load) >= 0) {
            const QDeadlineTimer deadline(kSearchLimitMs);
            while (output.isEmpty() && !deadline.hasExpired()) {
                const mpv_event *event = mpv.waitEvent(core, 0.25);
                // An end or shutdown before current-ao arrives means no output was reported.
                if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
                    break;
                if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
                    continue;
                const auto *property = static_cast<const mpv_event_property *>(event->data);
                // Copied at once, because an event's data lasts only until the next waitEvent.
                if (property->format == MPV_FORMAT_STRING && property->data)
                    output = *static_cast<const char *const *>(property->data);
            }
        }
    }
    mpv.terminateDestroy(core);
    return output;
}
} // namespace

void MpvAudioOutput::findInBackground()
{
    // exchange sets the flag and returns its old value, so only the first call after loading
    // starts a search.
    if (!MpvLibrary::hasLoaded() || g_started.exchange(true))
        return;
    // A thread of its own: the search waits on libmpv for a while, and the global pool's few
    // threads decode the pictures being scrolled meanwhile. The application waits for it on exit.
    auto *pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
    pool->start([] {
        const MpvLibrary *mpv = MpvLibrary::instance();
        const QByteArray output = mpv ? search(*mpv) : QByteArray();
        qCDebug(lcMedia) << "audio output:" << (output.isEmpty() ? QByteArray("not found") : output);
        QMutexLocker lock(&g_mutex);
        g_found = output;
    });
}

QByteArray MpvAudioOutput::found()
{
    QMutexLocker lock(&g_mutex);
    return g_found;
}
