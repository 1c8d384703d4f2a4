#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>

#include "platform/media/QueuedWakeUp.h"

#include <mpv/client.h>

// One mpv core set up for embedded playback. mpv's own threads only post a queued call; the
// events are read on the thread that owns this object, by whoever handles eventsPending().
// Requests are asynchronous, so the owner's thread never waits on the core.
class MpvEngine : public QObject {
    Q_OBJECT
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // `options` are applied before the core starts, after the fixed embedding set-up.
    explicit MpvEngine(const Options &options, QObject *parent = nullptr);
    ~MpvEngine() override;

    // A core for a new player: the spare one when one is kept (its `options` then applied as
    // it runs), else a new one. Starting a core and its threads is a good part of a video's
    // start, so it is better done before the tap.
    static MpvEngine *make(const Options &options, QObject *parent);
    // From now on one core is kept ready: made once libmpv has loaded, and made again a while
    // after each is taken. Main thread only.
    static void keepSpare();

    // Null when the core could not be created.
    mpv_handle *handle() const { return m_mpv; }

    // The next queued event, or nullptr when none is left. Valid until the next call.
    const mpv_event *nextEvent();

    // A command with named string arguments ("name" is the command). Its reply arrives as an
    // MPV_EVENT_COMMAND_REPLY carrying `token`; false when mpv refused it at once (no reply).
    bool command(const Options &namedArguments, quint64 token = 0);
    void setProperty(const char *name, const QVariant &value);
    // The value arrives as an MPV_EVENT_GET_PROPERTY_REPLY.
    void requestProperty(const char *name, mpv_format format);
    void observe(const char *name, mpv_format format, quint64 id);

signals:
    void eventsPending();

private:
    static void wakeUp(void *engine);

    mpv_handle *m_mpv = nullptr;
    QueuedWakeUp m_eventsPending{this, [this] { emit eventsPending(); }};
};
