/*
 * Builds one phone recipe tile and hands its taps to the delegate. The constructor lays out the
 * inset picture, a translucent caption band with title and author, a hidden favorite button, an
 * info button and a spinner. updateContainerValues then binds the tile to the teaser at row tag -
 * 1000 of the host's list and shows its picture. The picture comes from the teaser's own image,
 * from the shared loader's cache, or from a download whose answer is dropped once metaTag no
 * longer names the row it was started for.
 */
#include "recipe/VelCategoryImageView.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "recipe/VelCategoryImageViewDelegate.h"
#include "recipe/VelTilePlayback.h"


namespace {
constexpr qreal kBandHeight = 64;
constexpr qreal kInfoSize = 36;
const QColor kCaptionText(231, 232, 240);
} // namespace

VelCategoryImageView::VelCategoryImageView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    // The picture is inset in the row; it carries the tap that plays.
    const QRectF picture(10, 3, frame.width() - 20, frame.height() - 6);
    m_categoryImageView = new ImageView(picture);
    m_categoryImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_categoryImageView->setClipsToBounds(true);
    m_categoryImageView->setBackgroundColor(QColor(48, 52, 58));
    insertSubviewAtIndex(m_categoryImageView, 0);
    m_categoryImageView->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) { playVideo(); }));

    m_captionBand = new View(QRectF(picture.x(), picture.bottom() - kBandHeight, picture.width(), kBandHeight));
    m_captionBand->setBackgroundColor(QColor(0, 0, 0, 140));
    m_captionBand->setUserInteractionEnabled(false);
    addSubview(m_captionBand);
    // The labels leave 10 points at each side plus the info button and an 8-point gap: with the
    // default 320-wide frame the picture is 300 wide, so the text gets 300 - 20 - 36 - 8 = 236
    // points.
    const qreal textWidth = picture.width() - 20 - kInfoSize - 8;
    m_categoryLabel = new Label(QRectF(10, 6, textWidth, 28));
    m_categoryLabel->setTextColor(kCaptionText);
    m_captionBand->addSubview(m_categoryLabel);
    m_itemCreaterLabel = new Label(QRectF(10, 36, textWidth, 22));
    m_itemCreaterLabel->setTextColor(kCaptionText);
    m_captionBand->addSubview(m_itemCreaterLabel);

    // Favorites are kept from the information screen on the phone.
    m_favoriteButton = new Button(QRectF(picture.right() - 34, picture.y() + 8, 26, 26));
    m_favoriteButton->setHidden(true);
    addSubview(m_favoriteButton);

    // The button sits 8 points inside the picture's right edge, at y = bottom - (64 + 36) / 2 =
    // bottom - 50, so the 36-point button spans bottom - 50 to bottom - 14 and its centre matches
    // the band's centre at bottom - 32.
    m_infoButton = new Button(QRectF(picture.right() - kInfoSize - 8, picture.bottom() - (kBandHeight + kInfoSize) / 2,
                                     kInfoSize, kInfoSize));
    m_infoButton->setAccessibleName(QStringLiteral("Information"));
    m_infoButton->addTarget(Control::TouchUpInside, [this](Control *) { launchInfoSection(); });
    addSubview(m_infoButton);

    m_spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
    m_spinner->setHidesWhenStopped(true);
    m_spinner->setCenter(m_categoryImageView->frame().center());
    insertSubviewAbove(m_spinner, m_categoryImageView);
}

VelCategoryImageView::~VelCategoryImageView()
{
    // This ends every registration made with this tile as observer, so a later UpdateFavIcon post
    // does not reach a destroyed tile.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VelCategoryImageView::setDelegate(VelCategoryImageViewDelegate *delegate)
{
    m_delegate = delegate;
}

VelCategoryImageView *VelCategoryImageView::createViewWithNibNamed(const QString &name)
{
    return name == QLatin1String("VelCategoryImageView") ? new VelCategoryImageView() : nullptr;
}

void VelCategoryImageView::updateContainerValues(const RecipeTeaserListPtr &teasers)
{
    // The host's list itself: pages added later reach a playlist started from this tile.
    m_mainContent = teasers;
    // The row comes from the tag, not from metaTag: a tile tagged 1003 shows row 3. A tag below
    // 1000, a row past the list's end or an empty slot leaves the tile's contents as they were,
    // although mainContent has already been replaced.
    const int index = tag() - kTagOffset;
    if (!teasers || index < 0 || index >= teasers->size() || !teasers->at(index))
        return;
    m_recipeTeaser = teasers->at(index);
    showPicture();
    m_categoryLabel->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 20));
    m_categoryLabel->setText(m_recipeTeaser->mTitle);
    m_itemCreaterLabel->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 16));
    m_itemCreaterLabel->setText(QStringLiteral("by %1").arg(m_recipeTeaser->mAuthor));
    m_categoryImageView->setAccessibleName(QStringLiteral("%1, by %2").arg(m_recipeTeaser->mTitle, m_recipeTeaser->mAuthor));
    m_favoriteButton->setHidden(true);
    m_infoButton->setImage(ImageNamed::image(QStringLiteral("iphone-more@2x.png")));
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Removing before adding keeps one UpdateFavIcon observer per tile, however often the tile is
    // refilled.
    center.removeObserver(this, VelNotification::UpdateFavIcon);
    center.addObserver(this, VelNotification::UpdateFavIcon, [this](const Notification &) { updateFavIconState(); });
}

QSize VelCategoryImageView::picturePixelSize() const
{
    // The bounds in points times the pixels per point: a 300 x 226 picture at 2.0 asks for 600 x
    // 452 pixels, so cache lookups and downloads are sized for what is actually drawn.
    return (m_categoryImageView->bounds().size() * m_categoryImageView->pixelsPerPoint()).toSize();
}

void VelCategoryImageView::showPicture()
{
    // The old picture is cleared first, so a reused tile does not show the previous row's image
    // while the new one is looked up.
    m_categoryImageView->setImage(Image());
    const QImage cached = !m_recipeTeaser->mRecipeImage.isNull()
        ? m_recipeTeaser->mRecipeImage
        : ImageLoader::sharedLoader().cachedImage(QUrl(m_recipeTeaser->mPictureURL), picturePixelSize());
    if (!cached.isNull()) {
        m_spinner->stopAnimating();
        m_categoryImageView->setHidden(false);
        m_categoryImageView->setImage(Image(cached));
        return;
    }
    fetchImageFromURL(m_metaTag);
}

void VelCategoryImageView::fetchImageFromURL(int row)
{
    m_spinner->raise();
    m_spinner->startAnimating();
    m_categoryImageView->setHidden(true);
    loadPicture(row);
}

void VelCategoryImageView::loadPicture(int row)
{
    ImageLoader::sharedLoader().load(QUrl(m_recipeTeaser->mPictureURL), picturePixelSize(), this,
                                     [this, row](const QImage &image) {
        if (row != m_metaTag)
            return; // the row was reused meanwhile: its own download paints it
        m_spinner->stopAnimating();
        m_categoryImageView->setHidden(false);
        // A decode for an earlier zoom that comes in late does not replace a sharper one.
        const bool current = image.size() == picturePixelSize() || m_categoryImageView->image().isNull();
        if (!image.isNull() && current)
            m_categoryImageView->setImage(Image(image));
    });
}

// The window was zoomed: the picture is decoded again for the pixels it now covers, the old
// one shown meanwhile.
void VelCategoryImageView::pixelDensityChanged()
{
    // This reloads only when there is a URL and the shown picture's pixel size differs from what
    // the view now covers; loadPicture does not start the spinner, so the old picture stays
    // visible until the new one arrives.
    if (m_recipeTeaser && !m_recipeTeaser->mPictureURL.isEmpty()
        && m_categoryImageView->image().toImage().size() != picturePixelSize())
        loadPicture(m_metaTag);
}

void VelCategoryImageView::launchInfoSection()
{
    if (m_delegate)
        m_delegate->thumbnailDidLaunchInfoForIndex(this, m_metaTag);
}

RecipeTeaserListPtr VelCategoryImageView::playlistForLoadMode(VelLoadMode mode) const
{
    // The favorites playlist is a copy of the global list taken at the tap, or an empty list when
    // there is none, so a later change to the favorites does not shift a running playlist.
    if (mode == VelLoadMode::Favorites) {
        const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
        return std::make_shared<RecipeTeaserList>(favorites ? *favorites : RecipeTeaserList());
    }
    if (mode == VelLoadMode::Search) {
        // The search playlist is the delegate's result groups joined in order, with null groups
        // skipped: groups of 3 and 2 give five teasers. The delegate is dereferenced here, and
        // playVideo checks for it before this can run.
        auto flat = std::make_shared<RecipeTeaserList>();
        for (const RecipeTeaserListPtr &group : m_delegate->allSearchDetails()) {
            if (group)
                flat->append(*group);
        }
        return flat;
    }
    return m_mainContent;
}

void VelCategoryImageView::playVideo()
{
    if (!m_delegate)
        return;
    VelTilePlayback::play(m_recipeTeaser, tag() - kTagOffset, m_mainContent, *m_delegate.get(),
                          [this](VelLoadMode mode) { return playlistForLoadMode(mode); });
}

void VelCategoryImageView::updateFavIconState()
{
    if (m_recipeTeaser && VelAppGlobals::sharedAppGlobals().isFavorite(m_recipeTeaser->mRecipeID))
        m_favoriteButton->setHidden(true);
}
