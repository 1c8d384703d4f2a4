#pragma once

#include "platform/media/VideoSurface.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class MpvEngine;

// A movie player over libmpv for one content address at a time. Every change of state reaches
// observers twice, as a Qt signal and as a notification on NotificationCenter::defaultCenter()
// with this player as object (names in MoviePlayerNotifications.h). Both are delivered from the
// event loop, never from inside the call that caused them, so an observer may call back into
// the player freely.
//
// Each item (one load of the content address) ends with exactly one PlaybackDidFinish, whose
// reason is mpv's own end reason: the end of the stream, an error, or a stop / replacement by
// the caller (user exited).
//
// With the OpenGL view an item is opened only once the view has been shown (mpv needs the
// view's GL context before it opens a file with video); the software view draws at once.
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    enum class PlaybackState {
        Stopped = 0,
        Playing = 1,
        Paused = 2,
        Interrupted = 3, // kept for its value; nothing here interrupts playback
        SeekingForward = 4,
        SeekingBackward = 5,
    };
    Q_ENUM(PlaybackState)

    enum LoadStateFlag {
        LoadStateUnknown = 0,
        LoadStatePlayable = 1,
        LoadStatePlaythroughOK = 2, // enough is buffered to play on without a stall
        LoadStateStalled = 4,       // waiting for data; the playback state stays playing
    };
    Q_DECLARE_FLAGS(LoadState, LoadStateFlag)
    Q_FLAG(LoadState)

    enum class FinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };
    Q_ENUM(FinishReason)

    // Streaming is HTTP live streaming; a progressive download counts as a file.
    enum class SourceType { Unknown = 0, File = 1, Streaming = 2 };
    Q_ENUM(SourceType)

    enum class ScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };
    Q_ENUM(ScalingMode)

    explicit MoviePlayer(const QUrl &contentURL = {}, QObject *parent = nullptr);
    ~MoviePlayer() override;

    // The video widget, owned by the player (it goes with it). Null if its parent deleted it;
    // playback then goes on without video.
    VideoSurface *view() const { return m_surface; }

    QUrl contentURL() const { return m_url; }
    // Only http, https and file addresses play; others finish with an error. Setting it while
    // an item is loaded replaces that item (which finishes as user-exited) and keeps playing
    // or paused as before; an empty address just unloads it.
    void setContentURL(const QUrl &url);

    // Loads without starting unless shouldAutoplay.
    void prepareToPlay();
    void play();
    void pause();
    // Unloads the item (finish: user exited) and rewinds to the start.
    void stop();

    bool shouldAutoplay() const { return m_shouldAutoplay; }
    void setShouldAutoplay(bool autoplay) { m_shouldAutoplay = autoplay; }

    // Seconds; where the next item starts. Negative or zero: at the beginning.
    double initialPlaybackTime() const { return m_initialPlaybackTime; }
    void setInitialPlaybackTime(double seconds) { m_initialPlaybackTime = seconds; }

    // Seconds. Setting it seeks exactly (or sets where the next item starts when none is
    // loaded); while a seek runs the getter answers its target.
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    // 1 while the picture moves, 0 when paused, stalled, seeking or stopped.
    double currentPlaybackRate() const;
    // Seconds; 0 until known for the current item.
    double duration() const { return m_duration; }

    LoadState loadState() const { return m_publishedLoadState; }
    PlaybackState playbackState() const;
    bool readyForDisplay() const { return m_readyForDisplay; }
    SourceType movieSourceType() const { return m_sourceType; }

    ScalingMode scalingMode() const { return m_scalingMode; }
    void setScalingMode(ScalingMode mode);

    // There is no external playback route here.
    bool allowsAirPlay() const { return false; }
    bool isAirPlayVideoActive() const { return false; }

    // The application's volume (SystemVolume), 0…1, as applied to this player.
    float volume() const { return m_volume; }
    void setVolume(float level);

signals:
    void loadStateChanged(MoviePlayer::LoadState state);
    void playbackStateChanged(MoviePlayer::PlaybackState state);
    void playbackFinished(MoviePlayer::FinishReason reason, const QString &error);
    void durationAvailable(double seconds);
    void sourceTypeAvailable(MoviePlayer::SourceType type);
    void readyForDisplayChanged(bool ready);
    void nowPlayingMovieChanged();
    void volumeChanged(float level);

private:
    struct Item {
        quint64 token = 0;          // reply token of its load command
        qint64 entryId = -1;        // mpv's playlist entry, once known
        bool requested = false;     // the load went to mpv (it waits for the video surface)
        bool loaded = false;        // mpv opened it
        bool started = false;       // its first frame after opening or seeking was decoded
        bool durationAnnounced = false;
        std::optional<double> pendingSeek;
    };
    struct Seek {
        quint64 token;
        double target;
        bool forward;
        bool acknowledged = false;
    };
    struct Finish {
        FinishReason reason;
        QString error;
    };

    void startItem();
    void requestLoad();
    void retireItem(bool tellObservers = true);
    void reopenForVideo();
    void startSeek(double seconds);
    void queueFinish(FinishReason reason, const QString &error = {});
    bool isCurrentEntry() const;

    void drainEvents();
    void handleEvent(const mpv_event &event);
    void onCommandReply(quint64 token, int error, const void *result);
    void onStartFile(qint64 entryId);
    void onFileLoaded();
    void onPlaybackRestart();
    void onEndFile(const mpv_event_end_file &end);
    void onPropertyReply(const mpv_event_property &property);
    void onPropertyChange(quint64 id, const mpv_event_property &property);
    void onSurfaceReady();
    void onFirstFrameReady();

    LoadState currentLoadState() const;
    bool canPlayThrough() const;
    LoadState nextLoadStateToPublish();
    void schedulePublish();
    void publish();
    bool publishItem();
    bool publishStates();
    bool publishFinishes();
    void publishDisplayAndVolume();
    // Emits a signal and posts its notification; false when an observer deleted the player.
    bool announce(const std::function<void()> &emitSignal, const char *name,
                  const QVariantMap &userInfo = {});

    MpvEngine *m_engine;
    QPointer<VideoSurface> m_surface;
    QUrl m_url;
    bool m_shouldAutoplay = true;
    double m_initialPlaybackTime = -1.0;
    std::optional<double> m_nextStart;
    bool m_paused = false;
    ScalingMode m_scalingMode = ScalingMode::AspectFit;

    std::optional<Item> m_item;
    std::optional<Seek> m_seek;
    // Replaced or stopped items, and whether their end is to be told: those whose load is not
    // answered yet, and those that mpv has still to end.
    QHash<quint64, bool> m_endingTokens;
    QHash<qint64, bool> m_endingEntries;
    qint64 m_mpvEntry = -1;        // the entry mpv is playing
    quint64 m_nextToken = 1;

    double m_position = 0.0;
    double m_duration = 0.0;
    double m_cacheEnd = 0.0;
    bool m_pausedForCache = false;
    bool m_readyForDisplay = false;
    SourceType m_sourceType = SourceType::Unknown;
    float m_volume;

    // What observers were told last.
    PlaybackState m_publishedPlaybackState = PlaybackState::Stopped;
    LoadState m_publishedLoadState = LoadStateUnknown;
    SourceType m_publishedSourceType = SourceType::Unknown;
    bool m_publishedReadyForDisplay = false;
    float m_publishedVolume;
    bool m_nowPlayingChanged = false;
    QList<Finish> m_finishes;
    bool m_publishPosted = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MoviePlayer::LoadState)
