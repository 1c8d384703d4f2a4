/*
 * Builds the tablet recipe panel, a single shared scroll view placed over the video screen. It
 * shows either the recipe's title, author, description and action buttons, or its ingredients and
 * directions in two capped scroll boxes. sharedSlot holds the one instance: it is created on
 * demand, and reset removes and deletes it. Each rebuild starts from didRecieveRecipeInformation,
 * which clears the old views, reads the detail from videoController and stacks new views downward
 * using m_yValue as a cursor. Favoriting goes through VelFavoriteSwitch; its requestFinished
 * signal leads to favoriteRequestFinished, which hides the root screen's busy overlay.
 */
#include "recipe/VelRecipeInfoOverlayView.h"

#include "app/VelStyle.h"
#include "recipe/VelRecipeInfoHost.h"
#include "recipe/VelFavoriteSwitch.h"
#include "recipe/VelRecipeInfoText.h"

#include "app/VelMainScreen.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "service/VelNetworkManager.h"
#include "service/VelSession.h"

namespace {
// Panel frame in the coordinates of whatever view it is placed on: 527 wide, 724 tall, starting at
// x 150.
const QRectF kPanelFrame(150, 0, 527, 724);
const QColor kPanelColor(40, 43, 47, 242);
const QColor kBodyText(210, 200, 218);
// Used as an effectively unbounded width or height when measuring text, so only the other
// dimension limits it.
constexpr qreal kTallest = 1.0e6;
// The ingredient left column never grows wider than this, whatever its measured entry needs.
constexpr qreal kLeftColumnMax = 300;

// A function-local static QPointer. It reads null again after the panel is deleted from anywhere,
// and the next sharedRecipeInfoOverlayInstance call then builds a fresh panel.
QPointer<VelRecipeInfoOverlayView> &sharedSlot()
{
    static QPointer<VelRecipeInfoOverlayView> instance;
    return instance;
}

QFont regular16() { return VelStyle::regularFont(16); }
QFont bold(qreal size) { return VelStyle::boldFont(size); }

// Null when there is no root main screen; every caller checks before using the overlay on it.
View *rootView()
{
    VelMainScreen *main = VelMainScreen::rootMainScreen();
    return main ? main->mainScreenView() : nullptr;
}
} // namespace

// ---- The shared instance ---------------------------------------------------------------------

VelRecipeInfoOverlayView::VelRecipeInfoOverlayView()
    : ScrollView(kPanelFrame), m_favorite(new VelFavoriteSwitch(nullptr, VelUsageEvents::AddToFavoritesOverlay, this))
{
    // The signal's Change argument is dropped; the panel only needs to know whether the request
    // was accepted.
    connect(m_favorite, &VelFavoriteSwitch::requestFinished, this,
            [this](VelFavoritesStore::Change, bool accepted) { favoriteRequestFinished(accepted); });
    setBackgroundColor(kPanelColor);
    setShowsHorizontalScrollIndicator(false);
}

// Hides the root busy overlay only when a favorite request is still running at deletion, because
// favoriteRequestFinished would otherwise have hidden it.
VelRecipeInfoOverlayView::~VelRecipeInfoOverlayView()
{
    // Nobody else would take the root screen's busy overlay away.
    if (m_favorite->isRequestRunning())
        if (View *root = rootView())
            ProgressOverlay::hideOverlayForView(root, false);
}

VelRecipeInfoOverlayView *VelRecipeInfoOverlayView::sharedRecipeInfoOverlayInstance()
{
    // Created lazily on first request; later calls return the same panel until it is reset or
    // deleted.
    if (!sharedSlot())
        sharedSlot() = new VelRecipeInfoOverlayView;
    return sharedSlot();
}

// Never creates a panel; returns null when none exists.
VelRecipeInfoOverlayView *VelRecipeInfoOverlayView::existingSharedInstance()
{
    return sharedSlot();
}

void VelRecipeInfoOverlayView::resetSharedRecipeInfoOverlayInstance()
{
    if (VelRecipeInfoOverlayView *panel = sharedSlot()) {
        panel->removeFromSuperview();
        // deleteLater keeps the object alive until the event loop runs, so the slot is cleared
        // explicitly below. Otherwise the next sharedRecipeInfoOverlayInstance call would hand
        // back the panel that is about to die.
        panel->deleteLater();
    }
    sharedSlot() = nullptr;
}

RecipeTeaserPtr VelRecipeInfoOverlayView::sharedRecipeTeaser() const
{
    // Null when the panel has no video screen host, which leaves the share without a teaser.
    return videoController() ? videoController()->aReciepeTeaser() : nullptr;
}

ViewController *VelRecipeInfoOverlayView::tweetSheetPresenter()
{
    return videoController() ? videoController()->sheetPresenter() : nullptr;
}

// Over the part of the panel in sight.
void VelRecipeInfoOverlayView::placeShareProgress(ProgressOverlay *overlay)
{
    overlay->setFrame(visibleRect());
}

// ---- Layout ----------------------------------------------------------------------------------

void VelRecipeInfoOverlayView::didRecieveRecipeInformation()
{
    // The clear must come first: both layouts add views at the current m_yValue, and leftover
    // views from the previous recipe would overlap them.
    resetAllRecipeDetails();
    m_recipeDetail = videoController() ? videoController()->detailedRecipe() : nullptr;
    if (m_overlayScreenType == Information)
        populateTheRecipeDetails();
    else
        designIngredientsAndDirections();
}

void VelRecipeInfoOverlayView::resetAllRecipeDetails()
{
    // Iterates over the current subviews and detaches each one except share progress overlays.
    for (View *sub : subviews()) {
        if (qobject_cast<ProgressOverlay *>(sub))
            continue; // a share in progress outlives the rebuild
        sub->removeFromSuperview();
        sub->deleteLater();
    }
    m_yValue = 0;
    // Scrolls back to the top so the new content is not shown from the old offset.
    setContentOffset(QPointF(0, 0));
}

Label *VelRecipeInfoOverlayView::addLabel(View *parent, const QRectF &frame, const QFont &font,
                                          const QString &text, const QColor &color)
{
    auto *label = new Label(frame);
    label->setFont(font);
    label->setText(text);
    label->setTextColor(color);
    // Zero lines means the label wraps to as many lines as its frame allows; single-line callers
    // override this afterwards.
    label->setNumberOfLines(0);
    label->setBackgroundColor(Qt::transparent);
    parent->addSubview(label);
    return label;
}

void VelRecipeInfoOverlayView::populateTheRecipeDetails()
{
    // The cursor starts 40 below the top. For example, a 25-tall title moves it to 75, and an
    // author line moves it to 105.
    m_yValue = 40;
    designTheTitleForRecipe();
    if (m_recipeDetail && !m_recipeDetail->mAuthor.isEmpty())
        designRecipeAuthorWithTitle(m_recipeDetail->mAuthor);
    if (m_recipeDetail && !m_recipeDetail->mDescriptionText.isEmpty())
        designRecipeDescriptionWithText(m_recipeDetail->mDescriptionText);
    designShareIconsForRecipe();
    // The content is 10 taller than the last cursor position, leaving a bottom margin under the
    // action buttons.
    setContentSize(QSizeF(bounds().width(), m_yValue + 10));
}

void VelRecipeInfoOverlayView::designTheTitleForRecipe()
{
    const QString title = m_recipeDetail ? m_recipeDetail->mTitle : QString();
    // The title wraps within 500 width, and its measured height is capped at 100.
    const qreal height = Label::textSize(title, bold(21), QSizeF(500, 100)).height();
    addLabel(this, QRectF(20, m_yValue, 500, height), bold(21), title, Qt::white);
    m_yValue += height + 10;
}

void VelRecipeInfoOverlayView::designRecipeAuthorWithTitle(const QString &author)
{
    addLabel(this, QRectF(20, m_yValue, 40, 20), regular16(), QStringLiteral("By"), kBodyText);
    // As wide as the name, but never past the panel's edge.
    const qreal width = qMin(Label::textSize(author, regular16(), QSizeF(kTallest, 20), 1).width(),
                             bounds().width() - 70);
    addLabel(this, QRectF(50, m_yValue, width, 20), regular16(), author, kBodyText)->setNumberOfLines(1);
    m_yValue += 30;
}

void VelRecipeInfoOverlayView::designRecipeDescriptionWithText(const QString &text)
{
    const qreal width = bounds().width() - 40;
    const qreal height = Label::textSize(text, regular16(), QSizeF(width, 1000)).height();
    addLabel(this, QRectF(20, m_yValue, width, height), regular16(), text, kBodyText);
    m_yValue += height + 10;
}

void VelRecipeInfoOverlayView::designShareIconsForRecipe()
{
    // The label is also 20 tall, but the cursor moves 40 to leave space before the buttons.
    auto *actions = addLabel(this, QRectF(20, m_yValue, 100, 20), bold(21), QStringLiteral("Actions"), Qt::white);
    actions->setNumberOfLines(1);
    m_yValue += 40;
    const struct {
        qreal x;
        const char *picture;
        int tag;
        const char *name;
    } buttons[] = {{20, "FacebookShare.png", FacebookTag, "Share on Facebook"},
                   {97, "TwitterShare.png", TwitterTag, "Share on Twitter"},
                   {174, "big_favorites", FavoriteTag, "Favorite"}};
    for (const auto &b : buttons) {
        auto *button = new Button(QRectF(b.x, m_yValue, 47, 47));
        button->setBackgroundImage(ImageNamed::image(QLatin1String(b.picture)));
        button->setTag(b.tag);
        button->setAccessibleName(QLatin1String(b.name));
        // All three buttons go to shareOnSocialMedia, which picks the action by the button's tag.
        button->addTarget(Control::TouchUpInside,
                          [this](Control *sender) { shareOnSocialMedia(static_cast<Button *>(sender)); });
        addSubview(button);
    }
    // 47 for the button row plus a 20 gap.
    m_yValue += 67;
    // Drops the favorite button that was just added when the current teaser is already a favorite.
    removeFavoriteIcon();
}

void VelRecipeInfoOverlayView::designIngredientsAndDirections()
{
    // Content size equals the bounds, so the panel itself does not scroll; only the two boxes
    // below do.
    setContentSize(QSizeF(bounds().width(), bounds().height()));
    m_yValue = 50;
    // Each box is capped at half the panel height minus 75; a 724-tall panel gives 287.
    const qreal limit = bounds().height() / 2 - 75;
    if (m_recipeDetail && !m_recipeDetail->mIngredients.isEmpty())
        designIngredients(m_recipeDetail->mIngredients, limit);
    if (m_recipeDetail && !m_recipeDetail->mPreparationSteps.isEmpty())
        designDirections(m_recipeDetail->mPreparationSteps, limit);
}

void VelRecipeInfoOverlayView::designIngredients(const QString &ingredients, qreal limit)
{
    addLabel(this, QRectF(20, m_yValue, 200, 24), bold(18), QStringLiteral("Ingredients"), Qt::white);
    m_yValue += 40;
    const VelRecipeInfoText::IngredientColumns columns = VelRecipeInfoText::ingredientColumns(ingredients);
    const QFont font = regular16();
    // All left-column labels take their height from this one measured entry, and its width, capped
    // at 300, sets the left column width.
    const QSizeF measure = Label::textSize(columns.measureEntry, font, QSizeF(kLeftColumnMax, kTallest));
    const qreal leftWidth = qMin(measure.width(), kLeftColumnMax);
    const qreal rightX = leftWidth + 40;
    // For example, a left width of 120 in a 527-wide panel puts the right column at x 160 with
    // width 357, truncated to a whole number.
    const qreal rightWidth = int(bounds().width() - leftWidth - 50);

    // Starts with zero height; the real frame is set once all rows have been measured.
    m_ingredientsSV = new ScrollView(QRectF(0, m_yValue, bounds().width(), 0));
    m_ingredientsSV->setShowsHorizontalScrollIndicator(false);
    qreal y = 20;
    for (const VelRecipeInfoText::IngredientRow &row : columns.rows) {
        if (!row.left.isEmpty())
            addLabel(m_ingredientsSV, QRectF(20, y, leftWidth, measure.height()), font, row.left, kBodyText);
        // Row height comes from the right-hand text only, so a taller left entry can overlap the
        // next row.
        const qreal height = Label::textSize(row.right, font, QSizeF(rightWidth, kTallest)).height();
        if (!row.right.isEmpty())
            addLabel(m_ingredientsSV, QRectF(rightX, y, rightWidth, height), font, row.right, kBodyText);
        y += height + 10;
    }
    m_ingredientsSV->setContentSize(QSizeF(bounds().width(), y));
    // The box shows at most limit; the full y stays as the content size so the rest scrolls inside
    // it.
    const qreal boxHeight = qMin(y, limit);
    m_ingredientsSV->setFrame(QRectF(0, m_yValue, bounds().width(), boxHeight));
    addSubview(m_ingredientsSV);
    // For example, with a limit of 287, content of 400 moves the cursor by 297 and content of 200
    // moves it by 200.
    m_yValue += y > limit ? limit + 10 : y;
    appendDividerLine();
}

void VelRecipeInfoOverlayView::appendDividerLine()
{
    // The divider sits 10 below the cursor and is 2 tall; the cursor then moves past it plus a 20
    // gap.
    auto *line = new ImageView(QRectF(0, m_yValue + 10, bounds().width(), 2));
    line->setImage(ImageNamed::image(QStringLiteral("verticalLine.png")));
    addSubview(line);
    m_yValue += 2 + 20;
}

void VelRecipeInfoOverlayView::designDirections(const QString &steps, qreal limit)
{
    m_yValue += 10;
    addLabel(this, QRectF(20, m_yValue, 200, 24), bold(18), QStringLiteral("Directions"), Qt::white);
    m_yValue += 40;
    const QString text = VelRecipeInfoText::directionsText(steps);
    const qreal textHeight = Label::textSize(text, regular16(), QSizeF(480, kTallest)).height();
    // The box is the text height plus 20, but no taller than limit; the label inside is 480 wide,
    // and longer text scrolls.
    m_directionsSV = new ScrollView(QRectF(0, m_yValue, bounds().width(), qMin(textHeight + 20, limit)));
    m_directionsSV->setShowsHorizontalScrollIndicator(false);
    addLabel(m_directionsSV, QRectF(20, 0, 480, textHeight), regular16(), text, kBodyText);
    m_directionsSV->setContentSize(QSizeF(bounds().width(), textHeight + 20));
    addSubview(m_directionsSV);
}

// ---- Actions ---------------------------------------------------------------------------------

void VelRecipeInfoOverlayView::shareOnSocialMedia(Button *sender)
{
    // A null sender, or a tag other than the three action tags, does nothing.
    if (!sender)
        return;
    switch (sender->tag()) {
    case FacebookTag:
        shareOnFacebook();
        break;
    case TwitterTag:
        shareOnTwitter();
        break;
    case FavoriteTag:
        addToFavoriteList();
        break;
    default:
        break;
    }
}

// ---- Favorites -------------------------------------------------------------------------------

void VelRecipeInfoOverlayView::removeFavoriteIcon()
{
    const RecipeTeaserPtr teaser = videoController() ? videoController()->aReciepeTeaser() : nullptr;
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    // Returns early unless there is a teaser, a non-empty favorites list and the teaser's recipe
    // is in it. Only a favorited recipe loses its button and triggers the UpdateFavIcon
    // notification.
    if (!teaser || !favorites || favorites->isEmpty()
        || !VelAppGlobals::sharedAppGlobals().isFavorite(teaser->mRecipeID))
        return;
    if (View *button = viewWithTag(FavoriteTag)) {
        button->removeFromSuperview();
        button->deleteLater();
    }
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::UpdateFavIcon));
}

void VelRecipeInfoOverlayView::addToFavoriteList()
{
    // Returns without any message here when there is no connection.
    if (!VelNetworkManager::checkInternet())
        return;
    if (!VelSession::isUserLoggedIn()) {
        // A logged-out user gets an alert, and no request is started.
        showAlert(alertTitle(), QStringLiteral("Video not added to Favorites! Please login to add video to favorite."),
                  nullptr, QStringLiteral("Ok"));
        return;
    }
    m_favorite->setTeaser(videoController() ? videoController()->aReciepeTeaser() : nullptr);
    // When add() refuses, no overlay is shown and the button stays enabled.
    if (!m_favorite->add())
        return;
    if (View *root = rootView())
        ProgressOverlay::showOverlayAddedTo(root, true);
    // One request at a time from this button.
    if (auto *button = qobject_cast<Button *>(viewWithTag(FavoriteTag)))
        button->setEnabled(false);
}

void VelRecipeInfoOverlayView::favoriteRequestFinished(bool accepted)
{
    // The overlay is hidden for both outcomes before anything else.
    if (View *root = rootView())
        ProgressOverlay::hideOverlayForView(root, true);
    if (!accepted) {
        // A refused request re-enables the button, so the user can try again.
        if (auto *button = qobject_cast<Button *>(viewWithTag(FavoriteTag)))
            button->setEnabled(true);
        return;
    }
    // Removes the button only when the recipe now shows up as a favorite; its own notification is
    // skipped otherwise.
    removeFavoriteIcon();
    // The tiles of the added recipe hide their hearts even when the panel shows another by now.
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::UpdateFavIcon));
}
