/*
 * Runs the tablet overlay's buttons: three side icons open, switch or close the shared recipe
 * panel or the playlist strip, and designAllIcons rewires the controls' arrows to step through the
 * playlist. The icons act as one group: choosing one deselects the others, resets every normal
 * image and takes down the panel and strip. Tapping the icon that is already selected only closes.
 * Every step goes through stepTo, which stores the index in the application globals, sets the
 * arrows by it, posts PlaylistIconSelected and rebuilds an open strip so it follows the new
 * teaser.
 */
#include "player/VelVideoOverlayView.h"

#include "player/SFPlaybackControlView.h"
#include "player/VelVideoPlayListView.h"
#include "player/VelVideoViewController.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeTeaser.h"
#include "recipe/VelRecipeInfoOverlayView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"

namespace {
const QRectF kInfoIconFrame(900, 60, 76, 76);
const QRectF kPlaylistIconFrame(900, 166, 76, 76);
const QRectF kDetailsIconFrame(900, 272, 76, 76);
const QRectF kPlaylistStripFrame(0, 560, 1024, 164);

// The right arrow stops at the last teaser; the comparison is unsigned, so an empty playlist
// (n - 1 wrapping round) never counts as being at its end.
bool isAtLastTeaser(qint32 index, qsizetype count)
{
    // With 5 teasers, index 4 gives 4 >= 4 and is the end, while index 3 is not. A negative index
    // wraps to a huge value and so also counts as the end.
    return quint32(index) >= quint32(count - 1);
}

qsizetype playlistCount()
{
    const RecipeTeaserListPtr list = VelAppGlobals::sharedAppGlobals().selectedCategortItems();
    // A null playlist counts as empty.
    return list ? list->size() : 0;
}

void trackVideoEvent(VelVideoViewController *screen, const char *action)
{
    // Tracking is skipped when the screen is gone or has no teaser.
    if (screen && screen->aReciepeTeaser())
        VelUsageEvents::trackVideo(QString::fromLatin1(action), *screen->aReciepeTeaser());
}
} // namespace

VelVideoOverlayView::VelVideoOverlayView(const QRectF &frame, VelVideoViewController *delegate)
    : View(frame), m_videoController(delegate)
{
    setClipsToBounds(false);
    setBackgroundColor(Qt::transparent);

    m_infoIcon = new Button(kInfoIconFrame);
    m_infoIcon->setTag(kInfoIconTag);
    m_infoIcon->setAccessibleName(QStringLiteral("Information"));
    m_infoIcon->setImage(ImageNamed::image(QStringLiteral("infoActive")), Control::Normal);
    m_infoIcon->setImage(ImageNamed::image(QStringLiteral("infoActive")), Control::Selected);
    // Starts selected because the screen opens the information panel through
    // addRecipeOverlayView(nullptr) right after building this overlay. A null sender never counts
    // as selected, so that call opens the panel rather than closing it.
    m_infoIcon->setSelected(true);
    m_infoIcon->addTarget(Control::TouchUpInside,
                          [this](Control *s) { addRecipeOverlayView(static_cast<Button *>(s)); });

    m_detailsIcon = new Button(kDetailsIconFrame);
    m_detailsIcon->setTag(kDetailsIconTag);
    m_detailsIcon->setAccessibleName(QStringLiteral("Ingredients"));
    m_detailsIcon->setImage(ImageNamed::image(QStringLiteral("ingredientsInActive")), Control::Normal);
    m_detailsIcon->setImage(ImageNamed::image(QStringLiteral("ingredientsActive")), Control::Selected);
    m_detailsIcon->addTarget(Control::TouchUpInside,
                             [this](Control *s) { addRecipeDetailsView(static_cast<Button *>(s)); });

    m_playlistIcon = new Button(kPlaylistIconFrame);
    m_playlistIcon->setTag(kPlaylistIconTag);
    m_playlistIcon->setAccessibleName(QStringLiteral("Playlist"));
    m_playlistIcon->setImage(ImageNamed::image(QStringLiteral("playlistInActive")), Control::Normal);
    m_playlistIcon->setImage(ImageNamed::image(QStringLiteral("playlistActive")), Control::Selected);
    m_playlistIcon->addTarget(Control::TouchUpInside,
                              [this](Control *s) { designPlaylistIcon(static_cast<Button *>(s)); });
}

VelVideoOverlayView::~VelVideoOverlayView()
{
    removeRecipeOverlayView();
}

VelVideoViewController *VelVideoOverlayView::videoController() const
{
    // m_videoController is guarded, so this turns null once the screen is destroyed, and callers
    // check for that.
    return static_cast<VelVideoViewController *>(m_videoController.data());
}

View *VelVideoOverlayView::controls() const
{
    return videoController() ? videoController()->playerControlView() : nullptr;
}

void VelVideoOverlayView::designAllIcons()
{
    auto *controlView = videoController() ? videoController()->playerControlView() : nullptr;
    if (controlView) {
        // The arrows belong to the controls; the guarded pointers go null if the controls delete
        // them.
        m_leftArrow = controlView->leftArrowButton();
        m_rightArrow = controlView->rightArrowButton();
    }
    const qint32 i = VelAppGlobals::sharedAppGlobals().selectedRecipe();
    const qsizetype n = playlistCount();
    if (m_rightArrow) {
        m_rightArrow->setEnabled(!isAtLastTeaser(i, n));
        // The screen builds a fresh overlay over the same controls for each video. Without
        // clearing, the old overlay's handlers would stay attached and one tap would step twice.
        m_rightArrow->removeAllTargets();
        m_rightArrow->addTarget(Control::TouchUpInside,
                                [this](Control *s) { playNextVideo(static_cast<Button *>(s)); });
        controlView->bringSubviewToFront(m_rightArrow);
    }
    if (m_leftArrow) {
        m_leftArrow->setEnabled(!(i <= 0));
        m_leftArrow->removeAllTargets();
        m_leftArrow->addTarget(Control::TouchUpInside,
                               [this](Control *s) { playPreviousVideo(static_cast<Button *>(s)); });
        controlView->bringSubviewToFront(m_leftArrow);
    }
    addSubview(m_infoIcon);
    addSubview(m_detailsIcon);
    addSubview(m_playlistIcon);
}

void VelVideoOverlayView::addRecipeOverlayView(Button *sender)
{
    showRecipePanel(sender, VelRecipeInfoOverlayView::Information, VelUsageEvents::ViewInfoIpad);
}

void VelVideoOverlayView::addRecipeDetailsView(Button *sender)
{
    showRecipePanel(sender, VelRecipeInfoOverlayView::IngredientsAndDirections,
                    VelUsageEvents::ViewRecipeDetailsIpad);
}

void VelVideoOverlayView::showRecipePanel(Button *sender, int screenType, const char *usageAction)
{
    // Information mode maps to the info icon; any other mode maps to the details icon.
    Button *icon = screenType == VelRecipeInfoOverlayView::Information ? m_infoIcon : m_detailsIcon;
    Button *otherIcon = icon == m_infoIcon ? m_detailsIcon : m_infoIcon;
    // A null sender, as in the screen's own call, always opens the panel.
    const bool wasSelected = sender && sender->isSelected();
    // The panel is one shared instance; this overlay only keeps a guarded pointer to it.
    m_overlayView = VelRecipeInfoOverlayView::sharedRecipeInfoOverlayInstance();
    m_overlayView->setVideoController(videoController());
    m_playlistIcon->setSelected(false);
    otherIcon->setSelected(false);
    // This removes the panel from this overlay and drops the strip, so each path below starts with
    // nothing shown.
    setIconToDefaultImage();
    if (wasSelected) {
        icon->setSelected(false);
        return;
    }
    m_overlayView->setOverlayScreenType(screenType);
    icon->setSelected(true);
    trackVideoEvent(videoController(), usageAction);
    addSubview(m_overlayView);
    m_overlayView->setHidden(false);
    // This overlay is a subview of the controls, so raising the arrow keeps it above the overlay
    // and clickable.
    if (m_leftArrow && controls())
        controls()->bringSubviewToFront(m_leftArrow);
    // The same refresh runs again from the screen when the recipe detail arrives.
    m_overlayView->didRecieveRecipeInformation();
}

void VelVideoOverlayView::designPlaylistIcon(Button *sender)
{
    m_infoIcon->setSelected(false);
    m_detailsIcon->setSelected(false);
    setIconToDefaultImage();
    if (sender && sender->isSelected()) {
        m_playlistIcon->setSelected(false);
        return;
    }
    m_playlistIcon->setSelected(true);
    m_playlistIcon->setImage(ImageNamed::image(QStringLiteral("playlistActive")), Control::Selected);
    // setIconToDefaultImage has just dropped the strip, so a fresh one is always built here from
    // the current globals.
    if (!m_videoPlaylistView)
        showPlaylistStrip();
    if (m_leftArrow && controls())
        controls()->bringSubviewToFront(m_leftArrow);
    trackVideoEvent(videoController(), VelUsageEvents::ViewPlaylistIpad);
}

void VelVideoOverlayView::setIconToDefaultImage()
{
    m_infoIcon->setImage(ImageNamed::image(QStringLiteral("infoInActive")), Control::Normal);
    m_detailsIcon->setImage(ImageNamed::image(QStringLiteral("ingredientsInActive")), Control::Normal);
    m_playlistIcon->setImage(ImageNamed::image(QStringLiteral("playlistInActive")), Control::Normal);
    // Removes the panel only while it sits in this overlay; a panel another overlay has taken
    // stays where it is.
    if (m_overlayView && m_overlayView->superview() == this)
        m_overlayView->removeFromSuperview();
    dropPlaylistStrip();
}

void VelVideoOverlayView::removeRecipeOverlayView()
{
    dropPlaylistStrip();
    // A newer overlay that has taken the shared panel over keeps it.
    const bool heldElsewhere = m_overlayView && m_overlayView->superview() && m_overlayView->superview() != this;
    m_overlayView = nullptr;
    // The shared instance is also reset when this overlay never opened it.
    if (!heldElsewhere)
        VelRecipeInfoOverlayView::resetSharedRecipeInfoOverlayInstance();
}

void VelVideoOverlayView::showPlaylistStrip()
{
    m_videoPlaylistView = new VelVideoPlayListView(kPlaylistStripFrame, videoController());
    addSubview(m_videoPlaylistView);
}

void VelVideoOverlayView::dropPlaylistStrip()
{
    if (m_videoPlaylistView) {
        m_videoPlaylistView->removeFromSuperview();
        // Taken off screen at once; the object itself is deleted later by the event loop.
        m_videoPlaylistView->deleteLater();
    }
    m_videoPlaylistView = nullptr;
}

void VelVideoOverlayView::rebuildPlaylistStrip()
{
    // A closed strip stays closed; only a showing one is rebuilt.
    if (!m_videoPlaylistView)
        return;
    dropPlaylistStrip();
    showPlaylistStrip();
}

void VelVideoOverlayView::playNextVideo(Button *sender)
{
    // A null sender adds nothing: from index 3 an arrow tap goes to 4, while the screen's own call
    // replays 3 and posts the switch again.
    stepTo(VelAppGlobals::sharedAppGlobals().selectedRecipe() + (sender ? 1 : 0));
}

void VelVideoOverlayView::playPreviousVideo(Button *sender)
{
    stepTo(VelAppGlobals::sharedAppGlobals().selectedRecipe() - (sender ? 1 : 0));
}

// Both arrows follow the index, whichever way it was reached: a strip tap lands anywhere,
// the last teaser included.
void VelVideoOverlayView::stepTo(qint32 index)
{
    if (m_leftArrow)
        m_leftArrow->setEnabled(index > 0);
    if (m_rightArrow)
        m_rightArrow->setEnabled(!isAtLastTeaser(index, playlistCount()));
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(index);
    // Posted after the index is stored, because the screen reads the index back from the globals
    // to pick the teaser.
    NotificationCenter::defaultCenter().postNotification(VelNotification::PlaylistIconSelected);
    rebuildPlaylistStrip();
}

void VelVideoOverlayView::playNextVideo()
{
    // Passing the arrow as sender makes the step advance by one. The enabled check stops an ended
    // last video from moving past the end.
    if (m_rightArrow && m_rightArrow->isEnabled())
        playNextVideo(m_rightArrow.data());
}
