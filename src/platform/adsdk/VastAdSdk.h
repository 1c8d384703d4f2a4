#pragma once

#include "platform/adsdk/VastAd.h"
#include "platform/adsdk/VastLoader.h"
#include "platform/adsdk/VideoAdSdk.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QTimer>
#include <QUrl>

#include <functional>

class AdMediaCache;
class HlsLiveProbe;
class AdPlaybackView;

// The video-ad SDK: fetches VAST documents from the ad server, prefetches the chosen media of
// the first linear creative into a bounded disk cache, and plays it inside the parent view.
//
// Storage size: the parameter counts in SDK units of 10 MiB each, so the default 3.0 allows
// 30 MiB of ad media on disk (a few short pre-rolls); a media file larger than that is not
// played.
//
// Events go to the delegate from the event loop, never from inside a call, with these codes:
// 1 document received, 2 first media bytes, 3 ad ready, 4 not ready yet (a show waits),
// 5 present (playback begins), 6 absent (no ad, or no media we can play), 7 playing (first
// frame), 8 completed (also after a skip, a failure or giving up on an accepted show),
// 9 error, 10 expired. Once showAd() has answered true, event 8 follows exactly once, within
// kShowWaitMs of waiting for a prefetch plus the playback's own bounds (AdPlaybackView).
//
// Tracking: Impression and start with the first frame, the quartiles, complete and skip each
// once per ad; Error addresses with the VAST error code; ClickTracking per click. A document
// (or a chain of them) may list any number of addresses: at most kMaxPingsPerEvent are pinged
// for one event and kMaxPingsPerAd for one ad, the first listed first.
class VastAdSdk : public QObject, public VideoAdSdk {
    Q_OBJECT
public:
    static constexpr qint64 kBytesPerStorageUnit = 10LL * 1024 * 1024;
    static constexpr int kShowWaitMs = 5000;
    static constexpr int kDefaultExpiryMs = 30 * 60 * 1000;
    static constexpr int kMaxPingsPerEvent = 8;
    static constexpr int kMaxPingsPerAd = 32;

    // cacheDirectory: default "ads" in the user's cache location.
    explicit VastAdSdk(const QString &cacheDirectory = QString(), QObject *parent = nullptr);
    ~VastAdSdk() override;

    bool initialise(const AdSdkParams &params, VideoAdSdkDelegate *delegate, AdSdkError *error) override;
    bool deinitialise(AdSdkError *error) override;
    bool setParentView(QWidget *view, QObject *viewController, AdSdkError *error) override;
    bool initAd(int adType, AdSdkError *error) override;
    bool showAd(int adType, AdSdkError *error) override;
    bool stopAd(AdSdkError *error) override;

    // How a click-through address reaches the system browser (replaceable for tests).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    void setExpiryMs(int ms) { m_expiryMs = ms; }
    bool isAdReady() const { return m_state == State::Ready; }
    AdPlaybackView *playbackView() const; // the ad playing now, if any
    AdMediaCache *cache() const { return m_cache; }

private:
    enum class State { Idle, Loading, Ready, Absent, Failed };

    QUrl adTagAddress() const;
    QSize adViewSize() const;
    void startPrefetch(int adType);
    void onLoaded(const VastLoader::Outcome &outcome);
    void onMediaReady(const QUrl &playable);
    void onStreamProbed(const QUrl &stream, bool live);
    void onMediaFailed(int errorCode, const QString &message);
    void settle(State state);
    void expire();

    void play();
    void onPlaybackStarted();
    void onClicked();
    void finishShow(const QString &info);
    void giveUpWaiting();

    void track(const QStringList &addresses, int errorCode = 0);
    void pingOnce(const QString &event);
    void pingError(int errorCode);
    void tell(int eventCode, const QString &info = {});
    bool fail(AdSdkError *error, const QString &description) const;

    AdSdkParams m_params;
    VideoAdSdkDelegate *m_delegate = nullptr;
    bool m_initialised = false;
    QPointer<QWidget> m_parentView;
    VastLoader *m_loader;
    AdMediaCache *m_cache;
    HlsLiveProbe *m_streamProbe;

    State m_state = State::Idle;
    int m_adType = 1;
    VastAd m_ad;
    QUrl m_playable;
    QTimer m_expiry;
    int m_expiryMs = kDefaultExpiryMs;

    bool m_showing = false; // a show was accepted and has not ended
    QTimer m_showWait;
    QPointer<AdPlaybackView> m_playback;
    VastAd m_shownAd;
    QSet<QString> m_fired;
    int m_pingsLeft = kMaxPingsPerAd; // of the ad being fetched or shown
    std::function<bool(const QUrl &)> m_openUrl;
};
