/*
 * Feeds the desktop media service from whichever video screen last appeared: the service pulls
 * status, track, position and abilities from here and sends play, seek, volume and playlist steps
 * back. Status and times come from a connected cast session when there is one, otherwise from the
 * screen's movie player. Notifications only schedule a refresh, coalesced into one zero-delay
 * call, which drops a closed screen and registers or unregisters these controls with the service.
 */
#include "player/VelDesktopMediaControls.h"

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlayerViewController.h"
#include "player/VelVideoViewController.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/SFCastSessionController.h"
#include "app/VelPlaybackServices.h"
#include "model/RecipeTeaser.h"
#include "platform/desktop/MediaPlayerService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerNotifications.h"
#include "platform/media/SystemVolume.h"

#include <QTimer>

namespace {
// The service speaks microseconds; player and cast speak seconds.
constexpr double kMicroseconds = 1e6;

// What changes what the desktop shows: a step in the playlist, the video screen closing, and
// any movie player's state.
const char *const kChanges[] = {
    VelNotification::PlaylistIconSelected,
    VelNotification::UserExplicitlyClosedMovie,
    MoviePlayerNotification::PlaybackStateDidChange,
    MoviePlayerNotification::DurationAvailable,
    MoviePlayerNotification::PlaybackDidFinish,
};
} // namespace

VelDesktopMediaControls::VelDesktopMediaControls(MediaPlayerService *service, QObject *parent)
    : QObject(parent), m_service(service)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Only a notification carrying a video screen replaces the one tracked; any other still
    // refreshes.
    center.addObserver(this, VelNotification::VideoScreenDidAppear, [this](const Notification &n) {
        if (auto *screen = qobject_cast<VelVideoViewController *>(n.object.data()))
            m_screen = screen;
        scheduleRefresh();
    });
    for (const char *name : kChanges)
        center.addObserver(this, name, [this](const Notification &) { scheduleRefresh(); });
}

VelDesktopMediaControls::~VelDesktopMediaControls()
{
    // Unregisters only if the service still points here.
    if (m_service->controls() == this)
        m_service->setControls(nullptr);
}

// Once the notification's other observers (the screen switching teasers) have had their turn.
void VelDesktopMediaControls::scheduleRefresh()
{
    // A burst of notifications yields one refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // The call is tied to this object, so it does not run after destruction.
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void VelDesktopMediaControls::refresh()
{
    // A screen whose video was closed is let go, so the service is handed no controls.
    if (m_screen && m_screen->didCloseVideo())
        m_screen = nullptr;
    m_service->setControls(m_screen ? this : nullptr);
    m_service->refresh();
}

SFPlayerViewController *VelDesktopMediaControls::player() const
{
    return m_screen ? m_screen->moviePlayerController().get() : nullptr;
}

SFCastSessionController *VelDesktopMediaControls::connectedCast() const
{
    VelPlaybackServices *services = m_screen ? m_screen->playbackServices() : nullptr;
    SFCastSessionController *cast = services ? services->castSessionController() : nullptr;
    return cast && cast->isCastConnected() ? cast : nullptr;
}

MediaControls::Status VelDesktopMediaControls::status() const
{
    // A connected cast wins over the local player; buffering counts as playing.
    if (SFCastSessionController *cast = connectedCast()) {
        switch (cast->playerState()) {
        case SFCastPlayerState::Playing:
        case SFCastPlayerState::Buffering:
            return Status::Playing;
        case SFCastPlayerState::Paused:
            return Status::Paused;
        default:
            return Status::Stopped;
        }
    }
    // Without a screen or player the state reads as Stopped; seeking counts as playing,
    // interrupted as paused.
    const MoviePlayer *movie = player() ? player()->player() : nullptr;
    switch (movie ? movie->playbackState() : MoviePlayer::PlaybackState::Stopped) {
    case MoviePlayer::PlaybackState::Playing:
    case MoviePlayer::PlaybackState::SeekingForward:
    case MoviePlayer::PlaybackState::SeekingBackward:
        return Status::Playing;
    case MoviePlayer::PlaybackState::Paused:
    case MoviePlayer::PlaybackState::Interrupted:
        return Status::Paused;
    default:
        return Status::Stopped;
    }
}

MediaControls::Track VelDesktopMediaControls::track() const
{
    const RecipeTeaserPtr teaser = m_screen ? m_screen->aReciepeTeaser() : nullptr;
    if (!teaser)
        return {};
    double seconds = 0;
    if (SFCastSessionController *cast = connectedCast())
        seconds = cast->streamDuration();
    else if (player() && player()->player())
        seconds = player()->player()->duration();
    // An item without an id of its own is still one item while it plays.
    const QString id = teaser->mRecipeID.isEmpty() ? teaser->mVideoURL : teaser->mRecipeID;
    // An item with neither id nor address is named "video"; a negative duration becomes 0, and
    // 90.5 s gives 90500000.
    return {id.isEmpty() ? QStringLiteral("video") : id, teaser->mTitle.trimmed(), teaser->mAuthor.trimmed(),
            QUrl(teaser->mPictureURL), qint64(qMax(0.0, seconds) * kMicroseconds)};
}

qint64 VelDesktopMediaControls::positionUs() const
{
    double seconds = 0;
    if (SFCastSessionController *cast = connectedCast())
        seconds = cast->streamPosition();
    else if (player())
        seconds = player()->currentPlayTime();
    // Negative positions are reported as 0.
    return qint64(qMax(0.0, seconds) * kMicroseconds);
}

bool VelDesktopMediaControls::canGoNext() const
{
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    // Index 3 in a playlist of 5 can go next; index 4 cannot, and a negative index allows neither.
    return m_screen && playlist && globals.selectedRecipe() >= 0 && globals.selectedRecipe() + 1 < playlist->size();
}

bool VelDesktopMediaControls::canGoPrevious() const
{
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    // Previous needs an index past the first that is still inside the playlist.
    return m_screen && playlist && globals.selectedRecipe() > 0 && globals.selectedRecipe() < playlist->size();
}

double VelDesktopMediaControls::volume() const
{
    // Volume reads the system level, while setVolume writes to the player.
    return SystemVolume::instance().level();
}

void VelDesktopMediaControls::play()
{
    if (player())
        player()->playedBySender(nullptr);
}

void VelDesktopMediaControls::pause()
{
    if (player())
        player()->pausedBySender(nullptr);
}

void VelDesktopMediaControls::stop()
{
    if (player())
        player()->stoppedBySender(nullptr);
}

void VelDesktopMediaControls::seekTo(qint64 positionUs)
{
    // 2,500,000 µs seeks to 2.5 s; without a player the request is dropped.
    if (player())
        player()->seekTo(double(positionUs) / kMicroseconds, nullptr);
}

void VelDesktopMediaControls::setVolume(double level)
{
    if (player())
        player()->setVolume(float(level), nullptr);
}

void VelDesktopMediaControls::next()
{
    step(+1);
}

void VelDesktopMediaControls::previous()
{
    step(-1);
}

// A step as the playlist strip makes one: the index first, then the screen plays what it
// names. The tablet's overlay keeps its arrows in line with the index on the way.
void VelDesktopMediaControls::step(int delta)
{
    // With no screen, next and previous do nothing.
    if (!m_screen)
        return;
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    // The index is moved before anything plays, with no range check here.
    globals.setSelectedRecipe(globals.selectedRecipe() + delta);
    // With the main overlay the screen plays the new index itself; otherwise the playlist
    // notification is posted, which also schedules a refresh through kChanges.
    if (m_screen->fetchMainOverlayView())
        m_screen->playNextVideo();
    else
        NotificationCenter::defaultCenter().postNotification(VelNotification::PlaylistIconSelected);
}
