/*
 * Plays one address at a time through an mpv engine and reports its state through Qt signals and
 * the notification center. Commands change local state and send mpv commands, each tagged with a
 * token. drainEvents feeds mpv events to handlers, which match replies and start/end events to the
 * current item, first by token and then by playlist entry id. Items being retired wait in two
 * ending maps, so their late end events are told or dropped as asked. Handlers never emit
 * directly: schedulePublish queues one publish, which compares current values with the last
 * published ones and announces the differences in a fixed order. No item is loaded before the
 * video surface is ready.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/foundation/Log.h"
#include "platform/media/MpvLibrary.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerNotifications.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/MpvProperties.h"
#include "platform/media/SystemVolume.h"

#include <cmath>

namespace {

// Passed as reply ids when observing, so onPropertyChange can tell the properties apart.
enum ObservedProperty : quint64 {
    TimePosProperty = 1,
    DurationProperty,
    PausedForCacheProperty,
    DemuxerCacheTimeProperty,
    VolumeProperty,
};

// Buffered time ahead of the position that counts as "will play through".
constexpr double kPlaythroughAheadSeconds = 2.0;
// How close to the end the buffer must reach to hold the rest of the item.
constexpr double kEndSlackSeconds = 0.25;

// Only http, https and file URLs go to mpv; anything else ends the item with a playback error in
// startItem.
bool isPlayableAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || scheme == QLatin1String("file"));
}

QByteArray mpvAddress(const QUrl &url)
{
    // mpv gets a plain local path for file URLs and the percent-encoded URL otherwise.
    return url.isLocalFile() ? url.toLocalFile().toUtf8() : url.toEncoded();
}

MoviePlayer::SourceType sourceTypeFor(const QUrl &url)
{
    if (url.isEmpty())
        return MoviePlayer::SourceType::Unknown;
    // A first guess from the path alone; onPropertyReply replaces it with the demuxer's file
    // format once the item loads.
    return url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive)
        ? MoviePlayer::SourceType::Streaming
        : MoviePlayer::SourceType::File;
}

// Every reason other than end-of-file and error, stop and quit included, counts as the user
// leaving.
MoviePlayer::FinishReason finishReasonFor(mpv_end_file_reason reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MoviePlayer::FinishReason::PlaybackEnded;
    case MPV_END_FILE_REASON_ERROR:
        return MoviePlayer::FinishReason::PlaybackError;
    default:
        return MoviePlayer::FinishReason::UserExited;
    }
}

std::optional<double> doubleValue(const mpv_event_property &property)
{
    // Empty when mpv sent another format or no data, so callers keep their last value.
    if (property.format != MPV_FORMAT_DOUBLE || !property.data)
        return std::nullopt;
    return *static_cast<const double *>(property.data);
}

// Takes `key` out of an ending map: nothing when it was not there, else whether to tell its end.
template <typename Key>
std::optional<bool> takeEnding(QHash<Key, bool> &ending, Key key)
{
    const auto found = ending.constFind(key);
    if (found == ending.cend())
        return std::nullopt;
    const bool tell = found.value();
    ending.erase(found);
    return tell;
}

// Reads "playlist_entry_id" from the loadfile reply. It returns -1 when the reply is not a map or
// lacks an int64 entry, and onStartFile then adopts the next started entry instead.
qint64 playlistEntryId(const void *commandResult)
{
    const auto *node = static_cast<const mpv_node *>(commandResult);
    if (!node || node->format != MPV_FORMAT_NODE_MAP)
        return -1;
    for (int i = 0; i < node->u.list->num; ++i) {
        const mpv_node &value = node->u.list->values[i];
        if (qstrcmp(node->u.list->keys[i], "playlist_entry_id") == 0
            && value.format == MPV_FORMAT_INT64)
            return value.u.int64;
    }
    return -1;
}

} // namespace

// The engine starts at the system volume, scaled from 0..1 to mpv's percent (0.5 becomes 50).
// mpv's first volume report then equals m_publishedVolume and announces nothing.
MoviePlayer::MoviePlayer(const QUrl &contentURL, QObject *parent)
    : QObject(parent)
    , m_engine(MpvEngine::make({{"volume", QByteArray::number(SystemVolume::instance().level() * 100.0)}},
                               this))
    , m_url(contentURL)
    , m_sourceType(sourceTypeFor(contentURL))
    , m_volume(SystemVolume::instance().level())
    , m_publishedVolume(m_volume)
{
    connect(m_engine, &MpvEngine::eventsPending, this, &MoviePlayer::drainEvents);
    m_engine->observe(MpvProperty::TimePos, MPV_FORMAT_DOUBLE, TimePosProperty);
    m_engine->observe(MpvProperty::Duration, MPV_FORMAT_DOUBLE, DurationProperty);
    m_engine->observe(MpvProperty::PausedForCache, MPV_FORMAT_FLAG, PausedForCacheProperty);
    m_engine->observe(MpvProperty::DemuxerCacheTime, MPV_FORMAT_DOUBLE, DemuxerCacheTimeProperty);
    m_engine->observe(MpvProperty::Volume, MPV_FORMAT_DOUBLE, VolumeProperty);

    // The surface renders from the raw mpv handle; its ready signal triggers the deferred load or
    // the reopen.
    m_surface = new VideoSurface(m_engine->handle(), VideoSurface::preferredBackend());
    connect(m_surface, &VideoSurface::ready, this, &MoviePlayer::onSurfaceReady);
    connect(m_surface, &VideoSurface::firstFrameReady, this, &MoviePlayer::onFirstFrameReady);

    // The player's volume follows the system level through mpv: mpv's volume report then updates
    // m_volume, which publish announces.
    connect(&SystemVolume::instance(), &SystemVolume::levelChanged, this, [this](float level) {
        m_engine->setProperty(MpvProperty::Volume, double(level) * 100.0);
    });
}

MoviePlayer::~MoviePlayer()
{
    // The render context has to go before the core (m_engine, a child) does.
    if (m_surface) {
        m_surface->release();
        delete m_surface;
    }
}

// --- Commands -------------------------------------------------------------------------------

void MoviePlayer::setContentURL(const QUrl &url)
{
    m_url = url;
    m_sourceType = sourceTypeFor(url);
    // Set even when there is no item, so the address change is announced on the next publish.
    m_nowPlayingChanged = true;
    if (m_item) {
        // Read before retireItem drops the item: mpv is told to stop only if it was ever given the
        // item.
        const bool inMpv = m_item->requested;
        retireItem();
        // A new address replaces the item at once; an empty one leaves no item and stops mpv.
        if (!url.isEmpty())
            startItem();
        else if (inMpv)
            m_engine->command({{"name", MpvCommand::Stop}});
    }
    schedulePublish();
}

void MoviePlayer::prepareToPlay()
{
    // A second call is ignored while an item exists, so it never restarts playback.
    if (m_item || m_url.isEmpty())
        return;
    m_paused = !m_shouldAutoplay;
    startItem();
    schedulePublish();
}

void MoviePlayer::play()
{
    if (m_url.isEmpty())
        return;
    m_paused = false;
    // With an item, playing only unpauses; without one, a new item starts at m_nextStart or the
    // initial playback time.
    if (m_item)
        m_engine->setProperty(MpvProperty::Pause, false);
    else
        startItem();
    schedulePublish();
}

void MoviePlayer::pause()
{
    if (!m_item)
        return;
    m_paused = true;
    m_engine->setProperty(MpvProperty::Pause, true);
    schedulePublish();
}

void MoviePlayer::stop()
{
    if (!m_item)
        return;
    const bool inMpv = m_item->requested;
    retireItem();
    if (inMpv)
        m_engine->command({{"name", MpvCommand::Stop}});
    // While stopped, currentPlaybackTime then reads 0 unless a start time has been set.
    m_position = 0.0;
    m_readyForDisplay = false;
    schedulePublish();
}

double MoviePlayer::currentPlaybackTime() const
{
    // Order of precedence: an in-flight seek target, then a seek waiting for the load, then a
    // start time set while stopped, else mpv's last position. Example: seeking to 30 while mpv
    // still reports 12 reads 30.
    if (m_seek)
        return m_seek->target;
    if (m_item && m_item->pendingSeek)
        return *m_item->pendingSeek;
    if (!m_item && m_nextStart)
        return *m_nextStart;
    return m_position;
}

void MoviePlayer::setCurrentPlaybackTime(double seconds)
{
    // NaN and infinities are ignored, and negatives clamp to 0.
    if (!std::isfinite(seconds))
        return;
    seconds = qMax(0.0, seconds);
    // With no item, the time is kept for the next start; before the load it waits for FILE_LOADED;
    // once loaded, mpv seeks now.
    if (!m_item)
        m_nextStart = seconds;
    else if (!m_item->loaded)
        m_item->pendingSeek = seconds;
    else
        startSeek(seconds);
    schedulePublish();
}

double MoviePlayer::currentPlaybackRate() const
{
    // Uses the last published load state, so the rate stays 0 until observers have been told the
    // item is playable.
    const bool moving = playbackState() == PlaybackState::Playing
        && m_publishedLoadState.testFlag(LoadStatePlayable);
    return moving ? 1.0 : 0.0;
}

MoviePlayer::PlaybackState MoviePlayer::playbackState() const
{
    if (!m_item)
        return PlaybackState::Stopped;
    // A seek in flight is reported by direction, whether or not the player is paused.
    if (m_seek)
        return m_seek->forward ? PlaybackState::SeekingForward : PlaybackState::SeekingBackward;
    return m_paused ? PlaybackState::Paused : PlaybackState::Playing;
}

void MoviePlayer::setScalingMode(ScalingMode mode)
{
    m_scalingMode = mode;
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    // Fill turns keepaspect off and stretches, AspectFill crops through full panscan, and None
    // shows the video unscaled. Other modes keep the aspect without cropping.
    m_engine->setProperty(MpvProperty::KeepAspect, yesNo(mode != ScalingMode::Fill));
    m_engine->setProperty(MpvProperty::Panscan, mode == ScalingMode::AspectFill ? 1.0 : 0.0);
    m_engine->setProperty(MpvProperty::VideoUnscaled, yesNo(mode == ScalingMode::None));
}

void MoviePlayer::setVolume(float level)
{
    // It never touches mpv directly; SystemVolume's levelChanged, connected in the constructor,
    // carries the level there.
    SystemVolume::instance().setLevel(level);
}

// --- Items ----------------------------------------------------------------------------------

void MoviePlayer::startItem()
{
    m_item.emplace();
    // A fresh token per item means replies for earlier items cannot be taken for this one.
    m_item->token = m_nextToken++;
    m_seek.reset();
    // Until mpv reports, the position shown is the start the item will seek to.
    m_position = qMax(0.0, m_nextStart.value_or(m_initialPlaybackTime));
    m_duration = 0.0;
    m_cacheEnd = 0.0;
    m_pausedForCache = false;
    m_readyForDisplay = false;
    if (!isPlayableAddress(m_url)) {
        qCWarning(lcMedia) << "Movie player: not a playable address:" << Log::redact(m_url.toString());
        // The finish is queued and the item dropped, so the state goes straight back to Stopped.
        queueFinish(FinishReason::PlaybackError, QStringLiteral("unsupported address"));
        m_item.reset();
        return;
    }
    // mpv gives up on video for an item it opens before there is a render context.
    if (!m_surface || m_surface->isReady())
        requestLoad();
}

void MoviePlayer::requestLoad()
{
    const double start = m_nextStart.value_or(m_initialPlaybackTime);
    // The start is used up here, so a later item begins at the initial playback time unless a new
    // start is set.
    m_nextStart.reset();
    MpvEngine::Options load = {
        {"name", MpvCommand::LoadFile},
        {"url", mpvAddress(m_url)},
        {"flags", "replace"},
    };
    if (start > 0.0)
        load.append({"options", "start=" + QByteArray::number(start, 'f', 3)});
    // Set before sending, so that retireItem and onSurfaceReady know mpv may already hold this
    // item.
    m_item->requested = true;
    // Set before loadfile, so the item opens already paused or playing as asked.
    m_engine->setProperty(MpvProperty::Pause, m_paused);
    if (!m_engine->command(load, m_item->token)) {
        queueFinish(FinishReason::PlaybackError, QStringLiteral("the player did not take the item"));
        m_item.reset();
    }
}

// An item never sent to mpv finishes right away if observers are to be told. A sent item is parked
// by entry id once known, else by token until the load reply brings its id; the bool says whether
// its end is reported.
void MoviePlayer::retireItem(bool tellObservers)
{
    if (!m_item->requested) {
        if (tellObservers)
            queueFinish(FinishReason::UserExited);
    } else if (m_item->entryId > 0) {
        m_endingEntries.insert(m_item->entryId, tellObservers);
    } else {
        m_endingTokens.insert(m_item->token, tellObservers);
    }
    m_item.reset();
    m_seek.reset();
}

// mpv drops an item's video for good when its render context goes, which happens when an
// OpenGL view moves to another window. Once the view can draw again the item is reopened where
// it was; observers see it load again, but no end.
void MoviePlayer::reopenForVideo()
{
    // Read before retireItem, which clears the seek whose target may be the position shown.
    const double position = currentPlaybackTime();
    // Carried over so observers are not told the same duration again after the reopen.
    const bool durationAnnounced = m_item->durationAnnounced;
    // false: the old item's end is swallowed, so observers see no finish for the reopen.
    retireItem(false);
    m_item.emplace();
    m_item->token = m_nextToken++;
    m_item->durationAnnounced = durationAnnounced;
    m_nextStart = position;
    requestLoad();
    schedulePublish();
}

void MoviePlayer::startSeek(double seconds)
{
    const quint64 token = m_nextToken++;
    // When seeks overlap, direction is judged from the earlier seek's target, since
    // currentPlaybackTime returns it.
    const bool forward = seconds >= currentPlaybackTime();
    const MpvEngine::Options seek = {
        {"name", MpvCommand::Seek},
        {"target", QByteArray::number(seconds, 'f', 3)},
        {"flags", "absolute+exact"},
    };
    // m_seek changes only when mpv accepts the command; a reply to a seek replaced here matches
    // nothing later and is dropped.
    if (m_engine->command(seek, token))
        m_seek = Seek{token, seconds, forward};
}

void MoviePlayer::queueFinish(FinishReason reason, const QString &error)
{
    // Finishes are kept in order, and publishFinishes announces them first-in, first-out.
    m_finishes.append({reason, error});
    schedulePublish();
}

bool MoviePlayer::isCurrentEntry() const
{
    // Entry ids below 1 mean unknown, so an item whose id mpv has not yet given is never current.
    return m_item && m_item->entryId > 0 && m_item->entryId == m_mpvEntry;
}

// --- mpv events -----------------------------------------------------------------------------

void MoviePlayer::drainEvents()
{
    // The whole queue is drained before one publish, so observers see the net result of the batch.
    while (const mpv_event *event = m_engine->nextEvent())
        handleEvent(*event);
    publish();
}

void MoviePlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
        onCommandReply(event.reply_userdata, event.error,
                       &static_cast<const mpv_event_command *>(event.data)->result);
        break;
    case MPV_EVENT_START_FILE:
        onStartFile(static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id);
        break;
    case MPV_EVENT_FILE_LOADED:
        onFileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        onPlaybackRestart();
        break;
    case MPV_EVENT_END_FILE:
        onEndFile(*static_cast<const mpv_event_end_file *>(event.data));
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        // Failed property reads are ignored, so earlier duration and format values stay.
        if (event.error >= 0)
            onPropertyReply(*static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        onPropertyChange(event.reply_userdata,
                         *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        // mpv's log text may quote addresses with secret parameters, hence the redaction.
        qCWarning(lcMedia).noquote()
            << "mpv:" << message->prefix
            << Log::redact(QString::fromUtf8(message->text).trimmed());
        break;
    }
    default:
        break;
    }
}

void MoviePlayer::onCommandReply(quint64 token, int error, const void *result)
{
    // A failed seek is dropped; an accepted one waits for the next playback restart to make its
    // target the position.
    if (m_seek && token == m_seek->token) {
        if (error < 0)
            m_seek.reset();
        else
            m_seek->acknowledged = true;
        return;
    }
    const bool current = m_item && token == m_item->token;
    bool tell = true;
    // A reply to neither the current item nor a parked token, such as one for a replaced seek, is
    // ignored.
    if (!current) {
        const std::optional<bool> ending = takeEnding(m_endingTokens, token);
        if (!ending)
            return;
        tell = *ending;
    }
    // A failed load ends the item with mpv's error text, but only when observers are to be told.
    if (error < 0) {
        if (tell)
            queueFinish(FinishReason::PlaybackError, QString::fromUtf8(MpvLibrary::errorText(error)));
        if (current)
            m_item.reset();
        return;
    }
    // On success, the current item learns its entry id. A retired item moves from the token map to
    // the entry map to await its END_FILE. Without an id, it finishes now.
    const qint64 entry = playlistEntryId(result);
    if (current)
        m_item->entryId = entry;
    else if (entry > 0)
        m_endingEntries.insert(entry, tell);
    else if (tell)
        queueFinish(FinishReason::UserExited); // its end could not be told apart
}

void MoviePlayer::onStartFile(qint64 entryId)
{
    m_mpvEntry = entryId;
    // mpv versions that do not answer the load with the entry: ours is the next one to start.
    if (m_item && m_item->requested && m_item->entryId < 0 && !m_endingEntries.contains(entryId))
        m_item->entryId = entryId;
    // The first-frame watch is armed only for our own entry, not for an older item mpv is still
    // starting.
    if (isCurrentEntry() && m_surface)
        m_surface->watchForFirstFrame();
}

void MoviePlayer::onFileLoaded()
{
    if (!isCurrentEntry())
        return;
    m_item->loaded = true;
    // Asked for rather than awaited as changes: a reload of the same address would not change
    // them, so no change would be reported.
    m_engine->requestProperty(MpvProperty::Duration, MPV_FORMAT_DOUBLE);
    m_engine->requestProperty(MpvProperty::FileFormat, MPV_FORMAT_STRING);
    // A seek requested before the load is sent only now, once mpv can seek in the file.
    if (m_item->pendingSeek) {
        startSeek(*m_item->pendingSeek);
        m_item->pendingSeek.reset();
    }
}

void MoviePlayer::onPlaybackRestart()
{
    if (!isCurrentEntry() || !m_item->loaded)
        return;
    // The first restart marks the item started, which lets currentLoadState leave Unknown.
    m_item->started = true;
    if (m_seek && m_seek->acknowledged) {
        m_position = m_seek->target;
        m_seek.reset();
    }
}

void MoviePlayer::onEndFile(const mpv_event_end_file &end)
{
    const qint64 entry = end.playlist_entry_id;
    // Clearing it stops late property events from matching an item that has ended.
    if (m_mpvEntry == entry)
        m_mpvEntry = -1;
    const bool current = m_item && m_item->entryId == entry;
    // The new item keeps the token and takes the inserted entry id. If mpv gives none, the id is
    // -1 so onStartFile adopts the next start, and no finish is reported.
    if (current && end.reason == MPV_END_FILE_REASON_REDIRECT) {
        // A playlist file: its first entry takes its place.
        const quint64 token = m_item->token;
        m_item.emplace();
        m_item->token = token;
        m_item->entryId = end.playlist_insert_id > 0 ? end.playlist_insert_id : -1;
        m_item->requested = true;
        return;
    }
    if (!current) {
        const std::optional<bool> tell = takeEnding(m_endingEntries, entry);
        // A retired item's end is told only if its flag says so; entries that are not parked are
        // dropped.
        if (!tell || !*tell)
            return;
    }
    const FinishReason reason = finishReasonFor(end.reason);
    const QString error = reason == FinishReason::PlaybackError
        ? QString::fromUtf8(MpvLibrary::errorText(end.error))
        : QString();
    if (reason == FinishReason::PlaybackError)
        qCWarning(lcMedia) << "Movie player: playback failed:" << error;
    queueFinish(reason, error);
    if (current) {
        m_item.reset();
        m_seek.reset();
    }
}

void MoviePlayer::onPropertyReply(const mpv_event_property &property)
{
    if (!isCurrentEntry())
        return;
    if (qstrcmp(property.name, MpvProperty::Duration) == 0) {
        // A zero or negative duration is ignored, so nothing is announced until a real length is
        // known.
        if (const auto seconds = doubleValue(property); seconds && *seconds > 0.0)
            m_duration = *seconds;
    } else if (qstrcmp(property.name, MpvProperty::FileFormat) == 0
               && property.format == MPV_FORMAT_STRING) {
        const QByteArray format(*static_cast<char *const *>(property.data));
        // A demuxer name containing "hls" marks the item as streaming; any other name marks it as
        // a file.
        m_sourceType = format.contains("hls") ? SourceType::Streaming : SourceType::File;
    }
}

void MoviePlayer::onPropertyChange(quint64 id, const mpv_event_property &property)
{
    // Volume belongs to the player, not the item, so it is taken before the entry check.
    if (id == VolumeProperty) {
        if (const auto volume = doubleValue(property))
            m_volume = float(*volume / 100.0);
        return;
    }
    // Other properties count only once the current entry has loaded, so values from a previous
    // item are not mixed in.
    if (!isCurrentEntry() || !m_item->loaded)
        return;
    switch (id) {
    case TimePosProperty:
        if (const auto seconds = doubleValue(property))
            m_position = *seconds;
        break;
    case DurationProperty:
        if (const auto seconds = doubleValue(property); seconds && *seconds > 0.0)
            m_duration = *seconds;
        break;
    case PausedForCacheProperty:
        // mpv delivers a flag as an int.
        m_pausedForCache = property.format == MPV_FORMAT_FLAG
            && *static_cast<const int *>(property.data) != 0;
        break;
    case DemuxerCacheTimeProperty:
        // A missing cache time resets the buffered end to 0.
        m_cacheEnd = doubleValue(property).value_or(0.0);
        break;
    default:
        break;
    }
}

void MoviePlayer::onSurfaceReady()
{
    if (!m_item)
        return;
    // Not yet sent means it waited for this surface, so it loads now; already sent means its video
    // was lost, so it reopens.
    if (!m_item->requested)
        requestLoad();
    else
        reopenForVideo();
}

void MoviePlayer::onFirstFrameReady()
{
    if (!m_item)
        return;
    m_readyForDisplay = true;
    schedulePublish();
}

// --- Publishing -----------------------------------------------------------------------------

MoviePlayer::LoadState MoviePlayer::currentLoadState() const
{
    // Unknown until the first playback restart, and again after the item ends.
    if (!m_item || !m_item->started)
        return LoadStateUnknown;
    if (m_pausedForCache)
        return LoadStateStalled;
    // During a seek, only plain playable is reported.
    if (m_seek || !canPlayThrough())
        return LoadStatePlayable;
    return LoadStatePlayable | LoadStatePlaythroughOK;
}

bool MoviePlayer::canPlayThrough() const
{
    if (m_url.isLocalFile())
        return true;
    // Example: with duration 100 and cache end 99.8, 99.8 ≥ 99.75 is true, so the rest of the item
    // is buffered.
    if (m_duration > 0.0 && m_cacheEnd >= m_duration - kEndSlackSeconds)
        return true;
    // Example: at position 10 with cache end 11.5, only 1.5 s is ahead, under 2, so the result is
    // only playable.
    return m_cacheEnd - m_position >= kPlaythroughAheadSeconds;
}

MoviePlayer::LoadState MoviePlayer::nextLoadStateToPublish()
{
    LoadState state = currentLoadState();
    // Becoming playable (at the start or after a stall) is always told as plain "playable"
    // first, so observers that act on that exact value see every recovery.
    if (state.testFlag(LoadStatePlaythroughOK) && !m_publishedLoadState.testFlag(LoadStatePlayable)) {
        state = LoadStatePlayable;
        // A second publish is queued, so the full state follows right after the plain one.
        schedulePublish();
    }
    return state;
}

void MoviePlayer::schedulePublish()
{
    // Requests made before the queued call runs collapse into one publish.
    if (m_publishPosted)
        return;
    m_publishPosted = true;
    QMetaObject::invokeMethod(this, &MoviePlayer::publish, Qt::QueuedConnection);
}

bool MoviePlayer::announce(const std::function<void()> &emitSignal, const char *name,
                           const QVariantMap &userInfo)
{
    // The QPointer tells whether a slot deleted the player during the emit.
    const QPointer<MoviePlayer> alive(this);
    emitSignal();
    if (!alive)
        return false;
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(name), this,
        userInfo.isEmpty() ? std::nullopt : std::optional<QVariantMap>(userInfo));
    // Checked again, because a notification handler may delete the player as well.
    return !alive.isNull();
}

// Tells observers what changed since the last call, in a fixed order. Any observer may call
// back into the player or delete it, so each step re-reads the state and stops as soon as the
// player is gone.
void MoviePlayer::publish()
{
    // Cleared first, so changes that observers make during this publish queue another one.
    m_publishPosted = false;
    if (publishItem() && publishStates() && publishFinishes())
        publishDisplayAndVolume();
}

bool MoviePlayer::publishItem()
{
    if (m_nowPlayingChanged) {
        m_nowPlayingChanged = false;
        if (!announce([this] { emit nowPlayingMovieChanged(); },
                      MoviePlayerNotification::NowPlayingMovieDidChange))
            return false;
    }
    if (m_sourceType != m_publishedSourceType) {
        // The published value is updated before the emit, so a nested publish does not announce it
        // twice.
        const SourceType type = m_publishedSourceType = m_sourceType;
        if (!announce([this, type] { emit sourceTypeAvailable(type); },
                      MoviePlayerNotification::SourceTypeAvailable))
            return false;
    }
    // Announced once per item, and only after the load and a positive duration.
    if (m_item && m_item->loaded && m_duration > 0.0 && !m_item->durationAnnounced) {
        m_item->durationAnnounced = true;
        const double seconds = m_duration;
        if (!announce([this, seconds] { emit durationAvailable(seconds); },
                      MoviePlayerNotification::DurationAvailable))
            return false;
    }
    return true;
}

bool MoviePlayer::publishStates()
{
    if (const PlaybackState state = playbackState(); state != m_publishedPlaybackState) {
        m_publishedPlaybackState = state;
        if (!announce([this, state] { emit playbackStateChanged(state); },
                      MoviePlayerNotification::PlaybackStateDidChange))
            return false;
    }
    if (const LoadState state = nextLoadStateToPublish(); state != m_publishedLoadState) {
        m_publishedLoadState = state;
        if (!announce([this, state] { emit loadStateChanged(state); },
                      MoviePlayerNotification::LoadStateDidChange))
            return false;
    }
    return true;
}

bool MoviePlayer::publishFinishes()
{
    while (!m_finishes.isEmpty()) {
        // Taken off the queue before the emit, so a nested publish does not repeat it.
        const Finish finish = m_finishes.takeFirst();
        QVariantMap info{{MoviePlayerUserInfoKey::FinishReason, int(finish.reason)}};
        if (!finish.error.isEmpty())
            info.insert(MoviePlayerUserInfoKey::Error, finish.error);
        if (!announce([this, finish] { emit playbackFinished(finish.reason, finish.error); },
                      MoviePlayerNotification::PlaybackDidFinish, info))
            return false;
    }
    return true;
}

void MoviePlayer::publishDisplayAndVolume()
{
    if (m_readyForDisplay != m_publishedReadyForDisplay) {
        const bool ready = m_publishedReadyForDisplay = m_readyForDisplay;
        if (!announce([this, ready] { emit readyForDisplayChanged(ready); },
                      MoviePlayerNotification::ReadyForDisplayDidChange))
            return;
    }
    // An exact float compare: any change reported by mpv is announced with the new level.
    if (m_volume != m_publishedVolume) {
        const float level = m_publishedVolume = m_volume;
        announce([this, level] { emit volumeChanged(level); },
                 MoviePlayerNotification::SystemVolumeDidChange,
                 {{MoviePlayerUserInfoKey::AudioVolume, level}});
    }
}
