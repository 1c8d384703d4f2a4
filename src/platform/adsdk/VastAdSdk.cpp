/*
 * Runs the life of one ad. A prefetch loads the VAST document, picks a media file, then caches an
 * MP4 or probes an HLS stream, and ends in settle() as Ready, Absent or Failed. showAd() plays a
 * Ready ad at once, or, while loading, sets m_showing and waits up to kShowWaitMs for settle() to
 * go on. Playback runs in an AdPlaybackView whose signals drive tracking pings and finishShow(),
 * which may start the next prefetch. Events reach the delegate through tell(), always queued, and
 * tracking is capped per event and per ad.
 */
#include "platform/adsdk/VastAdSdk.h"

#include "platform/adsdk/AdMediaCache.h"
#include "platform/adsdk/HlsLiveProbe.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/MediaFileChooser.h"
#include "platform/adsdk/TrackingPinger.h"
#include "platform/adsdk/VastParser.h"
#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {
// Used when neither the delegate nor the parent view gives a size.
const QSize kDefaultViewSize(1024, 768);

QString defaultCacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("ads"));
}

} // namespace

VastAdSdk::VastAdSdk(const QString &cacheDirectory, QObject *parent)
    : QObject(parent)
    , m_loader(new VastLoader(this))
    , m_cache(new AdMediaCache(cacheDirectory.isEmpty() ? defaultCacheDirectory() : cacheDirectory,
                               qint64(AdSdkParams{}.storageSizeMb * kBytesPerStorageUnit), this))
    , m_streamProbe(new HlsLiveProbe(this))
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    connect(m_loader, &VastLoader::documentReceived, this, [this] { tell(1); });
    connect(m_loader, &VastLoader::finished, this, &VastAdSdk::onLoaded);
    connect(m_cache, &AdMediaCache::firstBytesReceived, this, [this] { tell(2); });
    connect(m_cache, &AdMediaCache::downloaded, this,
            [this](const QString &path) { onMediaReady(QUrl::fromLocalFile(path)); });
    connect(m_cache, &AdMediaCache::failed, this, &VastAdSdk::onMediaFailed);
    connect(m_streamProbe, &HlsLiveProbe::finished, this, &VastAdSdk::onStreamProbed);
    connect(m_streamProbe, &HlsLiveProbe::failed, this, &VastAdSdk::onMediaFailed);
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &VastAdSdk::expire);
    m_showWait.setSingleShot(true);
    connect(&m_showWait, &QTimer::timeout, this, &VastAdSdk::giveUpWaiting);
}

VastAdSdk::~VastAdSdk()
{
    // The view's parent is the host widget, not this object, so it is deleted here explicitly.
    if (m_playback)
        delete m_playback.data();
}

AdPlaybackView *VastAdSdk::playbackView() const
{
    return m_playback.data();
}

// Always returns false, so callers can return fail(...) directly.
bool VastAdSdk::fail(AdSdkError *error, const QString &description) const
{
    qCInfo(lcAdsdk) << description;
    if (error)
        error->description = description;
    return false;
}

// ---- operations ---------------------------------------------------------------------------

bool VastAdSdk::initialise(const AdSdkParams &params, VideoAdSdkDelegate *delegate, AdSdkError *error)
{
    const QUrl server(params.adServerUrl);
    if (!NetworkAccess::isWebAddress(server))
        return fail(error, QStringLiteral("The ad server address is not an http or https address."));
    if (params.storageSizeMb <= 0)
        return fail(error, QStringLiteral("The ad storage size must be positive."));
    // Compared before m_params is overwritten below.
    const bool serverChanged = params.adServerUrl != m_params.adServerUrl || params.domainId != m_params.domainId;
    m_params = params;
    m_delegate = delegate;
    m_cache->setCapacity(qint64(params.storageSizeMb * kBytesPerStorageUnit));
    // A show in progress keeps its pipeline; only when nothing is showing is work for the old
    // server dropped.
    if (serverChanged && !m_showing) {
        m_loader->abort();
        m_cache->abort();
        m_streamProbe->abort();
        m_expiry.stop();
        m_state = State::Idle;
    }
    m_initialised = true;
    // Queued so the caller returns first. The lambda checks again because deinitialise, a show or
    // another prefetch may come in between.
    if (params.autoPrefetch && m_state == State::Idle)
        QMetaObject::invokeMethod(this, [this] {
            if (m_initialised && m_state == State::Idle && !m_showing)
                startPrefetch(m_adType);
        }, Qt::QueuedConnection);
    return true;
}

bool VastAdSdk::deinitialise(AdSdkError *)
{
    stopAd(nullptr);
    m_loader->abort();
    m_cache->abort();
    m_streamProbe->abort();
    m_expiry.stop();
    m_state = State::Idle;
    m_initialised = false;
    return true;
}

bool VastAdSdk::setParentView(QWidget *view, QObject *, AdSdkError *error)
{
    if (!view)
        return fail(error, QStringLiteral("There is no view to play the ad in."));
    m_parentView = view;
    return true;
}

bool VastAdSdk::initAd(int adType, AdSdkError *error)
{
    if (!m_initialised)
        return fail(error, QStringLiteral("The ad player is not initialised."));
    m_adType = adType;
    // A prefetch already running or finished is kept, even for another ad type; only m_adType
    // changes.
    if (m_state == State::Loading || m_state == State::Ready)
        return true;
    startPrefetch(adType);
    return true;
}

bool VastAdSdk::showAd(int adType, AdSdkError *error)
{
    if (!m_initialised)
        return fail(error, QStringLiteral("The ad player is not initialised."));
    if (m_showing)
        return fail(error, QStringLiteral("An ad is already showing."));
    if (!m_parentView)
        return fail(error, QStringLiteral("There is no view to play the ad in."));
    m_adType = adType;
    switch (m_state) {
    case State::Ready:
        m_showing = true;
        play();
        return true;
    case State::Loading:
        m_showing = true;
        // m_showing is already set, so settle() continues this show when the prefetch ends, unless
        // giveUpWaiting fires first.
        tell(4);
        m_showWait.start(kShowWaitMs);
        return true;
    case State::Idle:
    case State::Absent:
    case State::Failed:
        tell(4);
        // The call still fails for this video, but a prefetch starts for the next one.
        if (m_params.autoPrefetch)
            startPrefetch(adType); // for the next video
        return fail(error, QStringLiteral("No ad is ready."));
    }
    return false;
}

bool VastAdSdk::stopAd(AdSdkError *)
{
    m_showWait.stop();
    m_showing = false;
    // Cleared first, so settle() and pingError treat the show as over from here on.
    if (AdPlaybackView *view = m_playback.data()) {
        m_playback.clear();
        view->stop();
        view->hide();
        // Deferred because this can run from inside the view's own completed, skipped or failed
        // signal, through finishShow.
        view->deleteLater();
    }
    return true;
}

// ---- prefetch -----------------------------------------------------------------------------

QUrl VastAdSdk::adTagAddress() const
{
    QUrl url(m_params.adServerUrl);
    QUrlQuery query(url);
    // The domain is appended to any query the server address already carries.
    query.addQueryItem(QStringLiteral("domain"), m_params.domainId);
    url.setQuery(query);
    return url;
}

QSize VastAdSdk::adViewSize() const
{
    AdViewInfo info;
    // The delegate's size wins, then the parent view's current size, then the default.
    if (m_delegate && m_delegate->parentViewInfo(&info) && info.width > 0 && info.height > 0)
        return QSize(info.width, info.height);
    if (m_parentView && !m_parentView->size().isEmpty())
        return m_parentView->size();
    return kDefaultViewSize;
}

void VastAdSdk::startPrefetch(int adType)
{
    m_adType = adType;
    m_state = State::Loading;
    m_expiry.stop();
    // Clears the previous ad, the ping budget and the playable address, so nothing from the last
    // ad leaks into this one.
    m_ad = VastAd{};
    m_pingsLeft = kMaxPingsPerAd;
    m_playable.clear();
    m_loader->load(adTagAddress());
}

void VastAdSdk::onLoaded(const VastLoader::Outcome &outcome)
{
    // Kept even for NoAd and Error, so pingError uses the error addresses from this outcome.
    m_ad = outcome.ad;
    switch (outcome.kind) {
    case VastLoader::Outcome::Kind::NoAd:
        pingError(outcome.errorCode);
        settle(State::Absent);
        return;
    case VastLoader::Outcome::Kind::Error:
        pingError(outcome.errorCode);
        tell(9, outcome.message);
        settle(State::Failed);
        return;
    case VastLoader::Outcome::Kind::Ad:
        break;
    }
    const std::optional<VastMediaFile> media = MediaFileChooser::choose(m_ad.mediaFiles, adViewSize());
    if (!media) {
        qCInfo(lcAdsdk) << "ad" << m_ad.id << "has no media file we can play";
        pingError(VastParser::NoSupportedMediaFile);
        settle(State::Absent);
        return;
    }
    if (MediaFileChooser::isHls(*media)) {
        // A stream skips the cache; its result comes back through onStreamProbed or onMediaFailed.
        m_streamProbe->probe(media->url); // a stream: nothing to keep on disk, but a live one never ends
        return;
    }
    const QString cached = m_cache->cachedPath(media->url);
    if (!cached.isEmpty()) {
        // A cache hit tells the same event a download's first bytes would, then goes straight to
        // Ready.
        tell(2);
        onMediaReady(QUrl::fromLocalFile(cached));
        return;
    }
    m_cache->download(media->url);
}

void VastAdSdk::onMediaReady(const QUrl &playable)
{
    m_playable = playable;
    tell(3);
    settle(State::Ready);
}

void VastAdSdk::onStreamProbed(const QUrl &stream, bool live)
{
    if (!live) {
        onMediaReady(stream);
        return;
    }
    // A live stream fails with 202 instead of being played.
    onMediaFailed(AdPlaybackView::kUnexpectedDurationError, QStringLiteral("a live stream is not played as an ad"));
}

void VastAdSdk::onMediaFailed(int errorCode, const QString &message)
{
    pingError(errorCode);
    tell(9, message);
    settle(State::Failed);
}

// Where a prefetch ends; a show that waited for it goes on from here.
void VastAdSdk::settle(State state)
{
    m_state = state;
    if (state == State::Absent)
        tell(6);
    // A Ready ad that is not played within m_expiryMs is dropped by expire(); play() stops this
    // timer.
    if (state == State::Ready)
        m_expiry.start(m_expiryMs);
    // Goes on only when a show is waiting on this prefetch and has no view yet.
    if (!m_showing || m_playback)
        return;
    m_showWait.stop();
    if (state == State::Ready)
        play();
    else
        finishShow(state == State::Absent ? QStringLiteral("no ad") : QStringLiteral("the ad failed to load"));
}

void VastAdSdk::expire()
{
    // Only an unused Ready ad expires; a timeout after play() or a new prefetch changes nothing.
    if (m_state != State::Ready)
        return;
    m_state = State::Idle;
    m_playable.clear();
    tell(10);
}

// ---- show ---------------------------------------------------------------------------------

void VastAdSdk::play()
{
    m_expiry.stop();
    m_shownAd = m_ad;
    m_fired.clear();
    m_pingsLeft = kMaxPingsPerAd;
    m_state = State::Idle; // this ad is used up; the next one is fetched after it
    const double duration = m_shownAd.durationSeconds;
    // The skip offset is resolved against the document's duration: 25 percent of a 20 s ad gives 5
    // s.
    auto *view = new AdPlaybackView(m_playable, m_shownAd.skipOffsetFor(duration), duration, m_parentView);
    m_playback = view;
    connect(view, &AdPlaybackView::started, this, &VastAdSdk::onPlaybackStarted);
    // The quartile names double as tracking event names, each pinged once per show through
    // pingOnce.
    connect(view, &AdPlaybackView::reached, this, &VastAdSdk::pingOnce);
    connect(view, &AdPlaybackView::clicked, this, &VastAdSdk::onClicked);
    connect(view, &AdPlaybackView::completed, this, [this] {
        pingOnce(QStringLiteral("complete"));
        finishShow(QStringLiteral("completed"));
    });
    connect(view, &AdPlaybackView::skipped, this, [this] {
        pingOnce(QStringLiteral("skip"));
        finishShow(QStringLiteral("skipped"));
    });
    connect(view, &AdPlaybackView::failed, this, [this](int errorCode, const QString &message) {
        pingError(errorCode);
        tell(9, message);
        finishShow(message);
    });
    tell(5);
    view->start();
}

void VastAdSdk::onPlaybackStarted()
{
    tell(7);
    // Impressions are tracked once per show through m_fired.
    if (!m_fired.contains(QStringLiteral("impression"))) {
        m_fired.insert(QStringLiteral("impression"));
        track(m_shownAd.impressions);
    }
    pingOnce(QStringLiteral("creativeView"));
    pingOnce(QStringLiteral("start"));
}

void VastAdSdk::onClicked()
{
    const QUrl target = m_shownAd.clickThrough;
    if (!NetworkAccess::isWebAddress(target)) {
        qCInfo(lcAdsdk) << "ad click without an http or https address ignored";
        return;
    }
    track(m_shownAd.clickTrackings);
    if (!m_openUrl(target))
        qCInfo(lcAdsdk) << "the browser did not open the ad's address";
}

void VastAdSdk::giveUpWaiting()
{
    // settle() may already have started playback or ended the show; then there is nothing to give
    // up.
    if (!m_showing || m_playback)
        return;
    // The prefetch is too slow for this video; it is dropped, and the next ad fetched anew.
    m_loader->abort();
    m_cache->abort();
    m_streamProbe->abort();
    pingError(VastParser::MediaFileTimeout);
    m_state = State::Failed;
    tell(9, QStringLiteral("the ad was not ready in time"));
    finishShow(QStringLiteral("the ad was not ready in time"));
}

void VastAdSdk::finishShow(const QString &info)
{
    if (!m_showing)
        return;
    stopAd(nullptr);
    tell(8, info);
    // No new prefetch starts while one is loading or an ad is already Ready.
    if (m_params.autoPrefetch && m_initialised && m_state != State::Loading && m_state != State::Ready)
        startPrefetch(m_adType);
}

// ---- tracking and events --------------------------------------------------------------------

void VastAdSdk::pingOnce(const QString &event)
{
    if (m_fired.contains(event))
        return;
    m_fired.insert(event);
    // values() lists the last inserted first; the document's order is the reverse.
    QStringList addresses = m_shownAd.trackings.values(event);
    std::reverse(addresses.begin(), addresses.end());
    track(addresses);
}

void VastAdSdk::pingError(int errorCode)
{
    // During playback, errors go to the shown ad's addresses; otherwise they go to those of the ad
    // being loaded.
    const VastAd &ad = m_playback ? m_shownAd : m_ad;
    track(ad.errors, errorCode);
}

void VastAdSdk::track(const QStringList &addresses, int errorCode)
{
    // Takes the smaller of the per-event cap, the pings left for this ad and the list's length.
    // For example, 8 addresses with a per-event cap of 5 and 3 pings left send the first 3 and
    // leave 0.
    const qsizetype allowed = qMin<qsizetype>(qMin(kMaxPingsPerEvent, m_pingsLeft), addresses.size());
    if (allowed < addresses.size())
        qCInfo(lcAdsdk) << "tracking capped:" << addresses.size() - allowed << "of" << addresses.size() << "addresses not pinged";
    m_pingsLeft -= int(allowed);
    TrackingPinger::ping(addresses.mid(0, allowed), errorCode);
}

void VastAdSdk::tell(int eventCode, const QString &info)
{
    // Captured now, so the delegate hears the ad type current at the event, even if m_adType
    // changes before the queued call runs.
    const int adType = m_adType;
    // Queued, so the delegate never runs inside an SDK method and may safely call back into it.
    QMetaObject::invokeMethod(this, [this, adType, eventCode, info] {
        if (m_delegate)
            m_delegate->adEvent(adType, eventCode, info);
    }, Qt::QueuedConnection);
}
