/*
 * Draws one recipe tile: a picture filling its bounds and, outside the player's playlist, a dimmed
 * caption band with title and author plus a favorite button in the lower right. Tapping the
 * picture either starts playback through VelTilePlayback or, for a playlist tile, moves the shared
 * selected-recipe index and asks the host for the next or previous video. Pictures come from the
 * teaser's stored image or from the shared ImageLoader. Decoded pictures are written back to their
 * teaser, and a process-wide queue limits how many teasers keep one. Favorite changes go through
 * VelFavoriteSwitch, with a root-screen progress overlay shown while a request runs.
 */
#include "recipe/VelRecipeThumbnail.h"

#include "account/VelTopBarController.h"
#include "app/VelAppGlobals.h"
#include "app/VelMainScreen.h"
#include "app/VelNotificationNames.h"
#include "app/VelStyle.h"
#include "app/VelUsageEvents.h"
#include "model/JsonText.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "recipe/VelFavoriteSwitch.h"
#include "recipe/VelThumbnailHost.h"
#include "recipe/VelTilePlayback.h"
#include "service/VelNetworkManager.h"
#include "service/VelSession.h"

#include <deque>

namespace {
const QColor kCaptionText(206, 207, 231);
// This is the height of the caption band along the bottom edge; the title and author labels are
// placed inside it, measured from its top.
constexpr qreal kCaptionHeight = 72;

// Returns the main screen's view, or null when there is no main screen. Favorite-request overlays
// are attached here so that they cover the whole screen, not just the tile.
View *rootView()
{
    VelMainScreen *main = VelMainScreen::rootMainScreen();
    return main ? main->mainScreenView() : nullptr;
}

void hideRootOverlay()
{
    if (View *view = rootView())
        ProgressOverlay::hideOverlayForView(view, true);
}

// Reports whether a root view existed to carry the overlay.
bool showRootOverlay()
{
    View *view = rootView();
    if (view)
        ProgressOverlay::showOverlayAddedTo(view, true);
    return view != nullptr;
}
} // namespace

// The tile mode is fixed here: a host that is presenting the player makes a playlist tile, which
// gets no caption band and no favorite button. designThumbnailImageWithDetails must run first,
// because both branches use m_recipeImage. m_mainContent starts as an empty list.
VelRecipeThumbnail::VelRecipeThumbnail(const QRectF &frame, const RecipeTeaserPtr &teaser,
                                       VelThumbnailHost *host, int tag, QWidget *parent)
    : View(frame, parent), m_host(host), m_mainContent(std::make_shared<RecipeTeaserList>()), m_teaser(teaser),
      m_favorite(new VelFavoriteSwitch(teaser, VelUsageEvents::AddToFavoritesThumbnail, this))
{
    m_favorite->setRemovalAlertDelegate(this);
    // The switch's Change is reduced to an "added" flag for favoriteRequestFinished.
    connect(m_favorite, &VelFavoriteSwitch::requestFinished, this,
            [this](VelFavoritesStore::Change change, bool accepted) {
                favoriteRequestFinished(change == VelFavoritesStore::Change::Add, accepted);
            });
    setTag(tag);
    setClipsToBounds(false);
    designThumbnailImageWithDetails();
    m_isPlaylistTile = host && host->isPresentingPlayer();
    if (m_isPlaylistTile) {
        updateContentsWithRecipe();
    } else {
        designRecipeDetailsOverImage();
        designFavoriteButtonOverDetails();
    }
    // Every tile listens for UpdateFavIcon, and the destructor removes all of this tile's
    // observers.
    NotificationCenter::defaultCenter().addObserver(this, VelNotification::UpdateFavIcon,
                                                    [this](const Notification &) { updateFavIconState(); });
}

VelRecipeThumbnail::~VelRecipeThumbnail()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Only the teaser and the switch are updated, so favorite requests target the new recipe; the
// picture and captions change only through updateContentsWithRecipe.
void VelRecipeThumbnail::setAReciepeTeaser(RecipeTeaserPtr teaser)
{
    m_teaser = std::move(teaser);
    m_favorite->setTeaser(m_teaser);
}

// Falls back to Channels when no main screen exists, so button styling and the choice of playlist
// then behave as in channel browsing.
VelLoadMode VelRecipeThumbnail::rootLoadMode()
{
    VelMainScreen *main = VelMainScreen::rootMainScreen();
    return main ? main->kLoadController() : VelLoadMode::Channels;
}

void VelRecipeThumbnail::designThumbnailImageWithDetails()
{
    // The picture is inserted at index 0, so the caption band and the button added later sit above
    // it. Its tap recognizer is the tile's play action.
    m_recipeImage = new ImageView(bounds());
    m_recipeImage->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_recipeImage->setClipsToBounds(true);
    insertSubviewAtIndex(m_recipeImage, 0);
    m_recipeImage->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) { playVideo(); }));
    // A teaser that already holds a decoded picture needs no spinner.
    if (m_teaser && !m_teaser->mRecipeImage.isNull())
        return;
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
    m_spinner->setCenter(m_recipeImage->frame().center());
    m_spinner->setHidesWhenStopped(true);
    // Beside the picture, not in it: the picture is hidden while it downloads.
    insertSubviewAbove(m_spinner, m_recipeImage);
    m_spinner->startAnimating();
}

void VelRecipeThumbnail::designRecipeDetailsOverImage()
{
    const qreal width = bounds().width();
    m_captionBand = new View(QRectF(0, bounds().height() - kCaptionHeight, width, kCaptionHeight));
    m_captionBand->setBackgroundColor(QColor(0, 0, 0, 128));
    m_captionBand->setUserInteractionEnabled(false);
    addSubview(m_captionBand);

    m_recipeTitle = new Label(QRectF(10, 10, width - 20, 20));
    m_recipeTitle->setTextColor(kCaptionText);
    m_recipeTitle->setFont(VelStyle::boldFont(17));
    m_recipeTitle->setNumberOfLines(2);
    m_captionBand->addSubview(m_recipeTitle);

    m_recipeAuthor = new Label(QRectF(10, 30, width - 20, 20));
    m_recipeAuthor->setTextColor(kCaptionText);
    m_recipeAuthor->setFont(VelStyle::regularFont(16));
    m_recipeAuthor->setNumberOfLines(2);
    m_captionBand->addSubview(m_recipeAuthor);
    updateContentsWithRecipe();
}

// Clears and shows the image view first. It then either shows the stored picture or centres the
// spinner and starts a download. Without a teaser, nothing changes.
void VelRecipeThumbnail::updateContentsWithRecipe()
{
    if (!m_teaser)
        return;
    if (m_spinner)
        m_spinner->stopAnimating();
    m_recipeImage->setImage(Image());
    m_recipeImage->setHidden(false);
    if (!m_teaser->mRecipeImage.isNull()) {
        m_recipeImage->setImage(Image(m_teaser->mRecipeImage));
    } else {
        if (!m_spinner) {
            m_spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
            m_spinner->setHidesWhenStopped(true);
            insertSubviewAbove(m_spinner, m_recipeImage);
        }
        m_spinner->setCenter(m_recipeImage->frame().center());
        fetchImageFromURL();
    }
    m_recipeImage->setAccessibleName(QStringLiteral("%1, by %2").arg(JsonText::capitalized(m_teaser->mTitle), m_teaser->mAuthor));
    if (m_recipeTitle) {
        const qreal width = bounds().width() - 20;
        const QString title = JsonText::capitalized(m_teaser->mTitle);
        const QString author = QStringLiteral("by %1").arg(m_teaser->mAuthor);
        // The title height is measured within at most 40 points, and the author label is placed
        // 8.333 points below it.
        const qreal titleHeight = Label::textSize(title, m_recipeTitle->font(), QSizeF(width, 40)).height();
        m_recipeTitle->setText(title);
        m_recipeTitle->setFrame(QRectF(10, 10, width, titleHeight));
        m_recipeAuthor->setText(author);
        m_recipeAuthor->setFrame(QRectF(10, titleHeight + 8.333, width,
                                        Label::textSize(author, m_recipeAuthor->font(), QSizeF(width, 100), 2).height()));
    }
    // This runs on every content change, so the button is reused rather than rebuilt.
    if (!m_isPlaylistTile)
        designFavoriteButtonOverDetails();
}

void VelRecipeThumbnail::fetchImageFromURL()
{
    // Raising the spinner keeps it above subviews added after it, while the picture stays hidden
    // until its download ends.
    m_spinner->raise();
    m_spinner->startAnimating();
    m_recipeImage->setHidden(true);
    loadPicture();
}

QSize VelRecipeThumbnail::picturePixelSize() const
{
    // For example, a 200×120 tile at 2 pixels per point asks for a 400×240 picture.
    return (bounds().size() * m_recipeImage->pixelsPerPoint()).toSize();
}

void VelRecipeThumbnail::loadPicture()
{
    // The teaser is captured by value so that, on arrival, reuse of the tile for another recipe
    // can be detected.
    const RecipeTeaserPtr requested = m_teaser;
    ImageLoader::sharedLoader().load(QUrl(requested->mPictureURL), picturePixelSize(), this,
                                     [this, requested](const QImage &image) {
        if (requested != m_teaser) {
            // The tile was reused for another recipe meanwhile: not its picture, but its record's.
            if (!image.isNull())
                keepPictureOnRecord(requested, image);
            return;
        }
        // A decode for an earlier zoom that comes in late does not replace a sharper one.
        const bool current = image.size() == picturePixelSize() || m_recipeImage->image().isNull();
        if (!image.isNull() && current)
            keepPictureOnRecord(requested, image);
        if (m_spinner)
            m_spinner->stopAnimating();
        m_recipeImage->setHidden(false);
        if (!image.isNull() && current)
            m_recipeImage->setImage(Image(image));
    });
}

// The window was zoomed: the picture is decoded again for the pixels it now covers, the old
// one shown meanwhile.
void VelRecipeThumbnail::pixelDensityChanged()
{
    // Reloads only when the picture's pixel size no longer matches what the tile now covers.
    if (m_teaser && !m_teaser->mPictureURL.isEmpty()
        && m_recipeImage->image().toImage().size() != picturePixelSize())
        loadPicture();
}

void VelRecipeThumbnail::keepPictureOnRecord(const RecipeTeaserPtr &teaser, const QImage &image)
{
    // A first-in, first-out queue of teasers given a picture, shared by every tile. Weak pointers
    // mean a released teaser leaves only an expired entry.
    static std::deque<std::weak_ptr<RecipeTeaser>> kept;
    teaser->mRecipeImage = image;
    kept.push_back(teaser);
    // Once the queue holds more than kPicturesKeptOnRecords entries, the oldest lose their
    // picture, except the teaser just stored. For example, with a limit of 2 and records A, B, C,
    // storing C clears A's picture.
    while (kept.size() > size_t(kPicturesKeptOnRecords)) {
        if (RecipeTeaserPtr oldest = kept.front().lock(); oldest && oldest != teaser)
            oldest->mRecipeImage = QImage();
        kept.pop_front();
    }
}

// A reused tile keeps its one button: this runs for every teaser a row shows, so a button made
// per teaser would pile up wherever deferred deletion does not get to run.
void VelRecipeThumbnail::designFavoriteButtonOverDetails()
{
    // In favorites mode every tile shows the remove button; elsewhere, a recipe that is already a
    // favorite shows no button.
    const bool favoritesMode = rootLoadMode() == VelLoadMode::Favorites;
    if (!favoritesMode && m_teaser && VelAppGlobals::sharedAppGlobals().isFavorite(m_teaser->mRecipeID)) {
        // Deleting through the QPointer clears it, so a later call builds a fresh button if the
        // recipe stops being a favorite.
        delete m_addToFavBtn.data(); // laid out by the row, never from the button's own press
        return;
    }
    if (!m_addToFavBtn) {
        // The button is a 26-point square, 6 points from the right edge and 4 from the bottom,
        // created once and kept across recipes.
        m_addToFavBtn = new Button(QRectF(bounds().width() - 32, bounds().height() - 30, 26, 26));
        m_addToFavBtn->addTarget(Control::TouchUpInside, [this](Control *) { editMyFavorites(); });
        addSubview(m_addToFavBtn);
    }
    m_addToFavBtn->setTag(tag());
    m_addToFavBtn->setBackgroundImage(ImageNamed::image(favoritesMode ? QStringLiteral("FavClose")
                                                                      : QStringLiteral("FavHeart")));
    m_addToFavBtn->setAccessibleName(favoritesMode ? QStringLiteral("Remove from favorites") : QStringLiteral("Favorite"));
    AccessibleTraits::setChecked(m_addToFavBtn, favoritesMode);
    m_addToFavBtn->setEnabled(true);
    m_addToFavBtn->setHidden(false);
}

void VelRecipeThumbnail::updateFavIconState()
{
    // Returns early when the favorites list is missing or empty, in favorites mode, or without a
    // teaser. The button is only removed here; designFavoriteButtonOverDetails rebuilds it.
    RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    if (!favorites || favorites->isEmpty() || rootLoadMode() == VelLoadMode::Favorites || !m_teaser)
        return;
    if (VelAppGlobals::sharedAppGlobals().isFavorite(m_teaser->mRecipeID) && m_addToFavBtn) {
        m_addToFavBtn->setHidden(true);
        m_addToFavBtn->removeFromSuperview();
        m_addToFavBtn->deleteLater();
    }
}

void VelRecipeThumbnail::editMyFavorites()
{
    // Any AddFav observer left from an earlier tap is dropped first, so one notification triggers
    // at most one add.
    NotificationCenter::defaultCenter().removeObserver(this, VelNotification::AddFav);
    if (rootLoadMode() == VelLoadMode::Favorites) {
        // In favorites mode a tap removes the recipe; the overlay appears only if the switch
        // actually started a request.
        if (m_favorite->remove())
            showFavoriteRequestRunning();
        return;
    }
    if (VelSession::isUserLoggedIn()) {
        addToFavoriteList();
        return;
    }
    // Without a login, the add waits for an AddFav notification, and the observer removes itself
    // after that one add.
    NotificationCenter::defaultCenter().addObserver(this, VelNotification::AddFav, [this](const Notification &) {
        addToFavoriteList();
        NotificationCenter::defaultCenter().removeObserver(this, VelNotification::AddFav);
    });
    VelMainScreen *main = VelMainScreen::rootMainScreen();
    if (main && main->topBarController())
        main->topBarController()->navigateToLoginScreen(nullptr);
    else
        qCInfo(lcRecipe) << "editMyFavorites: login needed, no top bar to show it";
}

void VelRecipeThumbnail::showFavoriteRequestRunning()
{
    showRootOverlay();
    if (m_addToFavBtn)
        m_addToFavBtn->setEnabled(false);
}

void VelRecipeThumbnail::addToFavoriteList()
{
    if (m_favorite->add())
        showFavoriteRequestRunning();
}

void VelRecipeThumbnail::favoriteRequestFinished(bool added, bool accepted)
{
    // The overlay is always hidden. An accepted request also drops any AddFav observer still
    // waiting.
    hideRootOverlay();
    if (accepted)
        NotificationCenter::defaultCenter().removeObserver(this, VelNotification::AddFav);
    if (!added && accepted)
        return; // the list reloads once the alert is dismissed
    if (m_addToFavBtn)
        m_addToFavBtn->setEnabled(true);
    // The tile may show another recipe by now.
    if (accepted && m_addToFavBtn && m_teaser && VelAppGlobals::sharedAppGlobals().isFavorite(m_teaser->mRecipeID))
        m_addToFavBtn->setHidden(true);
}

// Any button of the removal alert makes the host reload the favorites selection.
void VelRecipeThumbnail::alertViewClickedButtonAtIndex(int, int)
{
    if (m_host)
        m_host->loadDataWithFavoritesSelection();
}

// Channels mode plays the tile's own m_mainContent. Other modes flatten the host's groups in order
// and skip null groups; for example, [A,B], null, [C] give [A,B,C].
RecipeTeaserListPtr VelRecipeThumbnail::playlistForLoadMode(VelLoadMode mode) const
{
    if (mode == VelLoadMode::Channels)
        return m_mainContent;
    const RecipeGroupList groups = mode == VelLoadMode::Favorites ? m_host->allFavoriteDetails() : m_host->allSearchDetails();
    auto flat = std::make_shared<RecipeTeaserList>();
    for (const RecipeTeaserListPtr &group : groups) {
        if (group)
            flat->append(*group);
    }
    return flat;
}

void VelRecipeThumbnail::playVideo()
{
    if (m_isPlaylistTile) {
        playFromPlaylist();
        return;
    }
    if (!m_host)
        return;
    // The lambda lets playback ask for the list of whichever load mode it settles on.
    VelTilePlayback::play(m_teaser, tag(), m_mainContent, *m_host.get(),
                          [this](VelLoadMode mode) { return playlistForLoadMode(mode); });
}

void VelRecipeThumbnail::playFromPlaylist()
{
    // Does nothing when offline or without a host; the connection check runs first.
    if (!VelNetworkManager::checkInternet() || !m_host)
        return;
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const int old = globals.selectedRecipe();
    globals.setSelectedRecipe(tag());
    // The direction comes from comparing the old index with this tile's tag. For example,
    // selecting tag 5 after 3 calls playNextVideo, while selecting it after 7, or after 5 itself,
    // calls playPreviousVideo.
    if (old < tag())
        m_host->playNextVideo();
    else
        m_host->playPreviousVideo();
}

// Only the selected tile is restyled: it gets a white 3-point border, moves to y −7 at 202×131,
// and its picture is stretched to 131 high. The grandparent's "recipeName" label then shows the
// title.
void VelRecipeThumbnail::highLightThePlayListView()
{
    if (tag() != VelAppGlobals::sharedAppGlobals().selectedRecipe())
        return;
    setBorderColor(Qt::white);
    setBorderWidth(3);
    setFrame(QRectF(frame().x(), -7, 202, 131));
    QRectF imageFrame = m_recipeImage->frame();
    imageFrame.setHeight(131);
    m_recipeImage->setFrame(imageFrame);
    View *strip = superview();
    View *container = strip ? strip->superview() : nullptr;
    if (!container || !m_teaser)
        return;
    if (auto *name = container->findChild<Label *>(QStringLiteral("recipeName")))
        name->setText(m_teaser->mTitle);
}
