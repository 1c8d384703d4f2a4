/*
 * Builds the phone recipe information screen: a top bar with back, share and favorite, a row of
 * four page buttons, and one page below them (info, summary, ingredients or directions) made from
 * the recipe detail. viewDidLoad takes the playlist's selected teaser, reuses the delegate's kept
 * detail when its title matches, and otherwise requests it. Every answer and page switch goes
 * through didRecieveRecipeInformation, which discards all page views except the two kept bars and
 * rebuilds the page for m_buttonTag. Favorites go through a VelFavoriteSwitch whose signals
 * repaint the button and clear the overlay and share panel.
 */
#include "recipe/VelOtherInfoViewController.h"

#include "app/VelAppDelegate.h"
#include "app/VelAppGlobals.h"
#include "app/VelStyle.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "recipe/VelFavoriteSwitch.h"
#include "recipe/VelPhoneRootScreen.h"
#include "recipe/VelRecipeInfoText.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "service/VelSession.h"

namespace {
constexpr qreal kWidth = 320;
constexpr qreal kHeight = 568;
constexpr qreal kTopBarHeight = 44;
// The page buttons start where the 44-point top bar ends.
constexpr qreal kButtonsY = 44;
constexpr qreal kButtonsHeight = 30;
constexpr qreal kHeadingY = 120;
// Page headings sit at y 120, and the scrolling boxes of the summary, ingredients and directions
// pages start 40 points lower.
constexpr qreal kBoxY = 160;
constexpr qreal kBottomGap = 10;
constexpr qreal kSummaryBoxHeight = 400;
constexpr qreal kIngredientsLeftWidth = 150;
constexpr qreal kIngredientsRightX = 180;
const QColor kButtonColor(115, 121, 120);
const QRectF kSharePanelFrame(30, 55, 247, 90);
constexpr qreal kShareIcon = 47;

QFont lato(qreal size)
{
    return Fonts::font(QStringLiteral("Lato-Regular"), size);
}

// Maps a page tag to the usage event reported when that page is shown; any tag other than the
// first three counts as directions, like the default branch of the page switch.
const char *pageEvent(int tag)
{
    switch (tag) {
    case VelOtherInfoViewController::InformationPage:
        return VelUsageEvents::ViewInfoIphone;
    case VelOtherInfoViewController::SummaryPage:
        return VelUsageEvents::ViewSummaryIphone;
    case VelOtherInfoViewController::IngredientsPage:
        return VelUsageEvents::ViewIngredientsIphone;
    default:
        return VelUsageEvents::ViewDirectionsIphone;
    }
}

// The playlist's selected teaser, or none when the index is outside the list.
RecipeTeaserPtr selectedTeaser()
{
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr items = globals.selectedCategortItems();
    const qint32 index = globals.selectedRecipe();
    if (!items || index < 0 || index >= items->size())
        return nullptr;
    return items->at(index);
}
} // namespace

// The switch starts without a teaser, and viewDidLoad gives it one. stateChanged repaints the
// button, and requestFinished hides the overlay and closes the share panel, as a network answer
// does.
VelOtherInfoViewController::VelOtherInfoViewController()
    : m_favorite(new VelFavoriteSwitch(nullptr, VelUsageEvents::AddToFavoritesTopBar, this))
{
    connect(m_favorite, &VelFavoriteSwitch::stateChanged, this, [this](bool favorite) { showFavoriteState(favorite); });
    connect(m_favorite, &VelFavoriteSwitch::requestFinished, this, [this] { requestAnswered(); });
}

VelOtherInfoViewController::~VelOtherInfoViewController() = default;

VelPhoneRootScreen *VelOtherInfoViewController::categoryController() const
{
    VelAppDelegate *app = VelAppDelegate::sharedAppDelegate();
    // The result is null when neither the application root nor the presenting screen is a
    // VelPhoneRootScreen, and each caller checks for that.
    if (auto *root = app ? dynamic_cast<VelPhoneRootScreen *>(app->fetchRootViewController().get()) : nullptr)
        return root;
    // Shown on its own, the presenting screen stands in for the root.
    return dynamic_cast<VelPhoneRootScreen *>(presentingViewController());
}

// ---- building ------------------------------------------------------------------------------

void VelOtherInfoViewController::loadView()
{
    // The root is fixed at 320 x 568; only m_mainView stretches in height, and the page boxes take
    // their heights from it.
    auto *root = new View(QRectF(0, 0, kWidth, kHeight));
    root->setBackgroundColor(QColor(43, 47, 53));
    m_mainView = new View(root->bounds());
    m_mainView->setAutoresizingMask(View::FlexibleHeight);
    root->addSubview(m_mainView);
    buildTopBar();
    buildPageButtons();
    m_menuSelectionView = new View(QRectF(0, kTopBarHeight, kWidth, 0));
    root->addSubview(m_menuSelectionView);
    setView(root);
}

void VelOtherInfoViewController::buildTopBar()
{
    m_topBarView = new View(QRectF(0, 0, kWidth, kTopBarHeight));
    // The tag keeps this bar when didRecieveRecipeInformation clears the page.
    m_topBarView->setTag(kKeptTopBarTag);
    m_backButton = new Button(QRectF(0, 0, 50, kTopBarHeight));
    m_backButton->setImage(ImageNamed::image(QStringLiteral("arrowLeft")));
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    KeyboardNavigator::setEscapeControl(m_backButton);
    m_backButton->addTarget(Control::TouchUpInside, [this](Control *s) { back(s); });
    m_topBarView->addSubview(m_backButton);
    m_shareButton = new Button(QRectF(kWidth - 120, 0, 70, kTopBarHeight));
    m_shareButton->setTitle(QStringLiteral("Share"));
    m_shareButton->setTitleColor(Qt::white);
    m_shareButton->titleLabel()->setFont(lato(16));
    m_shareButton->addTarget(Control::TouchUpInside, [this](Control *s) { share(s); });
    m_topBarView->addSubview(m_shareButton);
    m_favoriteButton = new Button(QRectF(kWidth - 48, 4, 36, 36));
    m_favoriteButton->setImage(ImageNamed::image(QStringLiteral("icon-52-like@2x")));
    m_favoriteButton->addTarget(Control::TouchUpInside, [this](Control *s) { favorite(s); });
    m_topBarView->addSubview(m_favoriteButton);
    m_mainView->addSubview(m_topBarView);
}

void VelOtherInfoViewController::buildPageButtons()
{
    auto *bar = new View(QRectF(0, kButtonsY, kWidth, kButtonsHeight));
    bar->setTag(kKeptButtonsTag);
    const QStringList titles{QStringLiteral("Info"), QStringLiteral("Summary"), QStringLiteral("Ingredients"),
                             QStringLiteral("Directions")};
    // Four equal buttons share the width, 320 / 4 = 80 points each. Their tags run up from
    // InformationPage in title order, which the page switch and pageEvent both depend on.
    const qreal width = kWidth / titles.size();
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new Button(QRectF(i * width, 0, width, kButtonsHeight));
        button->setTag(InformationPage + i);
        button->setTitle(titles.at(i));
        button->titleLabel()->setFont(lato(14));
        button->addTarget(Control::TouchUpInside, [this, button](Control *) { otherButtons(button); });
        bar->addSubview(button);
        m_otherButtons.append(button);
    }
    m_mainView->addSubview(bar);
}

void VelOtherInfoViewController::viewDidLoad()
{
    m_yValue = 0;
    m_shareViewOpened = false;
    m_isFavoriteButtonTapped = false;
    m_topBarView->setBackgroundColor(VelStyle::kBarColor);
    m_menuSelectionView->setHidden(true);
    m_menuSelectionView->setUserInteractionEnabled(false);
    // The buttons are styled for the page m_buttonTag already names before any detail has arrived.
    styleButtonsFor(m_buttonTag);

    // A click on the page, beside its buttons, closes the share panel.
    view()->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) { scrollViewTouchAction(); }));

    m_teaser = selectedTeaser();
    m_favorite->setTeaser(m_teaser);
    m_isMyFavourite = false;
    const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
    // The button shows a favorite only when there is a teaser and the global favorites list is
    // non-empty; otherwise it keeps the unfavorited picture from buildTopBar, matching
    // m_isMyFavourite = false.
    if (m_teaser && favorites && !favorites->isEmpty())
        showFavoriteState(VelAppGlobals::sharedAppGlobals().isFavorite(m_teaser->mRecipeID));
    // Without a selected teaser the screen keeps its bars and builds no page.
    if (!m_teaser) {
        qCInfo(lcRecipe) << "VelOtherInfoViewController: no selected recipe to show";
        return;
    }
    const RecipeDetailPtr kept = m_delegate ? m_delegate->getRecipeDetails() : nullptr;
    // Reuse is keyed on title alone: a kept detail with the teaser's title is shown at once
    // without a request, while a different or missing one leads to fetchDetailedRecipeInfo.
    if (kept && kept->mTitle == m_teaser->mTitle) {
        m_detail = kept;
        didRecieveRecipeInformation();
    } else {
        fetchDetailedRecipeInfo();
    }
}

void VelOtherInfoViewController::showFavoriteState(bool favorite)
{
    // Kept so that favorite() knows whether a tap removes or adds.
    m_isMyFavourite = favorite;
    m_favoriteButton->setAccessibleName(favorite ? QStringLiteral("Remove from favorites") : QStringLiteral("Favorite"));
    AccessibleTraits::setChecked(m_favoriteButton, favorite);
    m_favoriteButton->setImage(ImageNamed::image(favorite ? QStringLiteral("icon-52-liked@2x")
                                                          : QStringLiteral("icon-52-like@2x")));
}

void VelOtherInfoViewController::styleButtonsFor(int tag)
{
    for (Button *button : std::as_const(m_otherButtons)) {
        const bool shown = button->tag() == tag;
        button->setBackgroundColor(shown ? QColor(Qt::white) : kButtonColor);
        button->setTitleColor(shown ? VelStyle::kGold : QColor(Qt::white));
    }
}

// ---- the detail ----------------------------------------------------------------------------

void VelOtherInfoViewController::fetchDetailedRecipeInfo()
{
    // Without a teaser or network nothing is requested and the page stays empty. Otherwise the
    // progress overlay is shown, and the first answer that comes back hides it through
    // requestAnswered.
    if (!m_teaser || !VelNetworkManager::checkInternet())
        return;
    ProgressOverlay::showOverlayAddedTo(view(), true);
    // There are two separate managers with this screen as delegate: one logs the document being
    // viewed, the other fetches the detail. Only the RecipeDetails answer fills the page.
    auto *logger = new VelNetworkManager();
    logger->setDelegate(this);
    logger->appLoggerWithDocID(m_teaser->mNodeID, m_teaser->mType);
    auto *details = new VelNetworkManager();
    details->setDelegate(this);
    details->requestForRecipeDetail(m_teaser->mRecipeID);
}

void VelOtherInfoViewController::didRecieveRecipeInformation()
{
    // Every child except the two tagged bars is removed, an open share panel included, so the page
    // is rebuilt from nothing and m_yValue restarts at 0.
    for (View *child : m_mainView->subviews()) {
        if (child->tag() == kKeptTopBarTag || child->tag() == kKeptButtonsTag)
            continue;
        child->setHidden(true);
        child->removeFromSuperview();
        child->deleteLater();
    }
    m_shareViewOpened = false;
    m_yValue = 0;
    switch (m_buttonTag) {
    case InformationPage:
        populateTheRecipeDetails();
        break;
    case SummaryPage:
        designRecipeSummaryWithInfo();
        break;
    case IngredientsPage:
        designIngredients();
        break;
    default:
        designDirections();
        break;
    }
    // Each page shown, whether by a switch or by a fresh detail, reports its own usage event.
    if (m_teaser)
        VelUsageEvents::trackVideo(QString::fromLatin1(pageEvent(m_buttonTag)), *m_teaser);
}

Label *VelOtherInfoViewController::getLabelWithFrame(const QRectF &frame, const QFont &font, const QString &text,
                                                     const QColor &color)
{
    auto *label = new Label(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(font);
    label->setText(text);
    label->setTextColor(color);
    return label;
}

ScrollView *VelOtherInfoViewController::addPageBox(qreal y, qreal height)
{
    auto *box = new ScrollView(QRectF(0, y, kWidth, height));
    box->setShowsHorizontalScrollIndicator(false);
    // A tap inside a page box closes the share panel, as a tap on the page background does.
    box->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) { scrollViewTouchAction(); }));
    m_mainView->addSubview(box);
    return box;
}

void VelOtherInfoViewController::addHeading(const QString &text)
{
    m_mainView->addSubview(getLabelWithFrame(QRectF(10, kHeadingY, kWidth - 20, 30), lato(20), text, Qt::white));
}

void VelOtherInfoViewController::populateTheRecipeDetails()
{
    designTheTitleForRecipe();
    if (m_detail && !m_detail->mAuthor.isEmpty())
        designRecipeAuthorWithTitle(m_detail->mAuthor);
    if (m_detail && !m_detail->mDescriptionText.isEmpty())
        designRecipeDescriptionWithText(m_detail->mDescriptionText);
}

void VelOtherInfoViewController::designTheTitleForRecipe()
{
    const QString title = m_detail ? m_detail->mTitle : QString();
    const QFont font = lato(20);
    // The title is measured 300 wide and at most 200 high and placed at y 80. m_yValue then
    // becomes 80 + height + 10, so a 48-point title puts the author row at y 138.
    const qreal height = Label::textSize(title, font, QSizeF(300, 200)).height();
    Label *label = getLabelWithFrame(QRectF(10, 80, 300, height), font, title, Qt::white);
    label->setNumberOfLines(0);
    m_mainView->addSubview(label);
    m_yValue = 80 + height + 10;
}

void VelOtherInfoViewController::designRecipeAuthorWithTitle(const QString &author)
{
    m_mainView->addSubview(getLabelWithFrame(QRectF(10, m_yValue, 40, 30), lato(16), QStringLiteral("By"), VelStyle::kSoftText));
    // The author label is as wide as its one-line text and starts at x 40, after the "By" label.
    const qreal width = Label::textSize(author, lato(16), QSizeF(600, 30), 1).width();
    m_mainView->addSubview(getLabelWithFrame(QRectF(40, m_yValue, width, 30), lato(16), author, VelStyle::kGold));
    m_yValue += 30;
}

void VelOtherInfoViewController::designRecipeDescriptionWithText(const QString &text)
{
    // The box runs from m_yValue to 10 points above the main view's bottom and is never negative
    // in height: with a 568-point main view and m_yValue 168 it is 390 high. The content is the
    // measured text plus 10 points above and below.
    ScrollView *box = addPageBox(m_yValue, std::max<qreal>(0, m_mainView->frame().height() - kBottomGap - m_yValue));
    const qreal height = Label::textSize(text, lato(16), QSizeF(kWidth - 20, 100000)).height();
    Label *label = getLabelWithFrame(QRectF(10, 10, kWidth - 20, height), lato(16), text, VelStyle::kSoftText);
    label->setNumberOfLines(0);
    box->addSubview(label);
    box->setContentSize(QSizeF(kWidth, height + 20));
}

void VelOtherInfoViewController::designRecipeSummaryWithInfo()
{
    addHeading(QStringLiteral("Summary"));
    ScrollView *box = addPageBox(kBoxY, kSummaryBoxHeight);
    const QFont font = lato(16);
    // The title column is as wide as "Preparation Time" measures, and each value starts 30 points
    // to its right.
    const qreal titleWidth = Label::textSize(QStringLiteral("Preparation Time"), font, QSizeF(1000, 22), 1).width();
    qreal y = 20;
    qreal bottom = 0;
    const QList<VelRecipeInfoText::SummaryRow> rows =
        m_detail ? VelRecipeInfoText::summaryRows(*m_detail) : QList<VelRecipeInfoText::SummaryRow>();
    for (const VelRecipeInfoText::SummaryRow &row : rows) {
        box->addSubview(getLabelWithFrame(QRectF(10, y, titleWidth, 22), font, row.title, VelStyle::kSoftText));
        box->addSubview(getLabelWithFrame(QRectF(titleWidth + 30, y, 200, 22), font, row.value, VelStyle::kSoftText));
        // Rows step by 30 with 22-point labels, and the content ends 10 below the last label:
        // three rows give 80 + 22 + 10 = 112. With no rows the content is 10 high.
        bottom = y + 22;
        y += 30;
    }
    box->setContentSize(QSizeF(kWidth, bottom + 10));
}

void VelOtherInfoViewController::designIngredients()
{
    addHeading(QStringLiteral("Ingredients"));
    const qreal space = std::max<qreal>(0, m_mainView->frame().height() - kBottomGap - kBoxY);
    m_ingredientsSV = addPageBox(kBoxY, space);
    const QFont font = lato(16);
    // The right column is 320 - 200 = 120 points wide and starts at x 180.
    const qreal rightWidth = int(kWidth - 200);
    qreal y = 20;
    const VelRecipeInfoText::IngredientColumns columns =
        VelRecipeInfoText::ingredientColumns(m_detail ? m_detail->mIngredients : QString());
    for (const VelRecipeInfoText::IngredientRow &row : columns.rows) {
        qreal rowHeight = 0;
        // place measures a cell at its column's width, skips empty text and raises rowHeight to
        // the taller cell, so each row advances by its tallest cell plus 10.
        const auto place = [&](const QString &text, qreal x, qreal width) {
            if (text.isEmpty())
                return;
            const qreal height = Label::textSize(text, font, QSizeF(width, 2000)).height();
            Label *label = getLabelWithFrame(QRectF(x, y, width, height), font, text, VelStyle::kSoftText);
            label->setNumberOfLines(0);
            m_ingredientsSV->addSubview(label);
            rowHeight = std::max(rowHeight, height);
        };
        place(row.left, 10, kIngredientsLeftWidth);
        place(row.right, kIngredientsRightX, rightWidth);
        y += rowHeight + 10;
    }
    m_ingredientsSV->setContentSize(QSizeF(kWidth, y));
    // The box shrinks to its content when that is shorter than the space: with a 568-point main
    // view the space is 568 - 10 - 160 = 398, and content ending at y 250 gives a 250-point box.
    m_ingredientsSV->setFrame(QRectF(0, kBoxY, kWidth, std::min(space, y)));
}

void VelOtherInfoViewController::designDirections()
{
    addHeading(QStringLiteral("Directions"));
    m_directionsSV = addPageBox(kBoxY, std::max<qreal>(0, m_mainView->frame().height() - kBottomGap - kBoxY));
    // The label starts at the box's top, and 20 extra points of content let its last line scroll
    // clear of the bottom.
    const QString text = VelRecipeInfoText::directionsText(m_detail ? m_detail->mPreparationSteps : QString());
    const qreal height = Label::textSize(text, lato(16), QSizeF(kWidth - 20, 100000)).height();
    Label *label = getLabelWithFrame(QRectF(10, 0, kWidth - 20, height), lato(16), text, VelStyle::kSoftText);
    label->setNumberOfLines(0);
    m_directionsSV->addSubview(label);
    m_directionsSV->setContentSize(QSizeF(kWidth, height + 20));
}

// ---- actions -------------------------------------------------------------------------------

void VelOtherInfoViewController::otherButtons(Button *sender)
{
    if (m_shareViewOpened)
        removeShareIcons();
    // The sender's tag becomes the page, and both the styling and the rebuild follow from it.
    m_buttonTag = sender->tag();
    styleButtonsFor(m_buttonTag);
    didRecieveRecipeInformation();
}

void VelOtherInfoViewController::scrollViewTouchAction()
{
    if (m_shareViewOpened)
        removeShareIcons();
}

void VelOtherInfoViewController::back(QObject *)
{
    VelPhoneRootScreen *root = categoryController();
    // The root relayouts its favorites only when it is showing favorites and the favorite button
    // was tapped here, since only then may that list have changed.
    if (root && root->kLoadController() == VelLoadMode::Favorites && m_isFavoriteButtonTapped)
        root->relayoutScrollViewItemsToFavorite();
    dismissViewControllerAnimated(true);
}

void VelOtherInfoViewController::share(QObject *)
{
    if (m_shareViewOpened)
        removeShareIcons();
    else
        designShareIconsForRecipe();
}

void VelOtherInfoViewController::designShareIconsForRecipe()
{
    auto *panel = new View(kSharePanelFrame);
    panel->setTag(SharePanelTag);
    auto *background = new ImageView(panel->bounds());
    background->setImage(ImageNamed::image(QStringLiteral("share-icons-bg@2x")));
    panel->addSubview(background);
    // The two icons share the leftover width in three equal gaps: (247 - 94) / 3 = 51, so the
    // icons sit at x 51 and x 149, with 51 points left after the second.
    const qreal gap = (kSharePanelFrame.width() - 2 * kShareIcon) / 3;
    const QList<std::pair<int, QString>> icons{{FacebookTag, QStringLiteral("FacebookShare")},
                                               {TwitterTag, QStringLiteral("TwitterShare")}};
    qreal x = gap;
    for (const auto &[tag, picture] : icons) {
        auto *button = new Button(QRectF(int(x), 25, kShareIcon, kShareIcon));
        button->setTag(tag);
        button->setImage(ImageNamed::image(picture));
        button->setAccessibleName(tag == FacebookTag ? QStringLiteral("Share on Facebook") : QStringLiteral("Share on Twitter"));
        button->addTarget(Control::TouchUpInside, [this, button](Control *) { shareOnSocialMedia(button); });
        panel->addSubview(button);
        x += gap + kShareIcon;
    }
    m_mainView->addSubview(panel);
    // The favorite button keeps the picture of the recipe's state.
    m_favoriteButton->setTag(FavoriteTag);
    m_shareViewOpened = true;
}

void VelOtherInfoViewController::removeShareIcons()
{
    // The loop continues until no view with the panel tag is left; each panel is detached at once,
    // so the next lookup moves past it.
    while (View *panel = m_mainView->viewWithTag(SharePanelTag)) {
        panel->setHidden(true);
        panel->removeFromSuperview();
        panel->deleteLater();
    }
    m_shareViewOpened = false;
}

void VelOtherInfoViewController::shareOnSocialMedia(Button *sender)
{
    switch (sender->tag()) {
    case FacebookTag:
        shareOnFacebook();
        break;
    case TwitterTag:
        shareOnTwitter();
        break;
    case FavoriteTag:
        favorite(sender);
        break;
    default:
        break;
    }
}

ViewController *VelOtherInfoViewController::tweetSheetPresenter()
{
    return this;
}

View *VelOtherInfoViewController::shareProgressHost()
{
    // Null before the view is loaded, which leaves a share with no view to host its progress.
    return isViewLoaded() ? view() : nullptr;
}

// ---- favorites -----------------------------------------------------------------------------

void VelOtherInfoViewController::favorite(QObject *)
{
    // The flag is set before any check, so back and the login path relayout the favorites list
    // even when this tap sends nothing.
    m_isFavoriteButtonTapped = true;
    // A tap without a teaser, while a change is still pending or without network, goes no further.
    if (!m_teaser || m_favorite->isRequestRunning() || !VelNetworkManager::checkInternet())
        return;
    // Not logged in: with no root screen an alert explains why. Otherwise this screen is dismissed
    // and the root shows its login page once the dismissal finishes.
    if (!VelSession::isUserLoggedIn()) {
        VelPhoneRootScreen *root = categoryController();
        if (!root) {
            showAlert(alertTitle(), QStringLiteral("Video not added to Favorites! Please login to add video to favorite."),
                      nullptr, QStringLiteral("Ok"));
            return;
        }
        if (root->kLoadController() == VelLoadMode::Favorites && m_isFavoriteButtonTapped)
            root->relayoutScrollViewItemsToFavorite();
        // rootObject watches the same root as a guarded pointer, so the login page is asked for
        // only if the root still exists when the dismissal ends.
        QPointer<QObject> rootObject = dynamic_cast<QObject *>(root);
        dismissViewControllerAnimated(true, [rootObject, root] {
            if (rootObject)
                root->showLoginPage(nullptr);
        });
        return;
    }
    if (m_isMyFavourite)
        removeFromFavoriteList();
    else
        addToFavoriteList();
}

// The picture changes at once; a refused change brings back what was there.
void VelOtherInfoViewController::addToFavoriteList()
{
    m_favorite->add();
}

void VelOtherInfoViewController::removeFromFavoriteList()
{
    m_favorite->remove();
}

// ---- answers -------------------------------------------------------------------------------

void VelOtherInfoViewController::requestAnswered()
{
    // The overlay is hidden only when there is a view; the share panel is closed on every answer,
    // from the network or from the favorites switch.
    if (isViewLoaded())
        ProgressOverlay::hideOverlayForView(view(), true);
    removeShareIcons();
}

void VelOtherInfoViewController::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    requestAnswered();
    switch (requestType) {
    case VelRequestType::RecipeDetails:
        // The detail goes to the delegate, so reopening the same recipe skips the request, and
        // then the current page is rebuilt from it.
        m_detail = data.value<RecipeDetailPtr>();
        if (m_delegate)
            m_delegate->setRecipeDetails(m_detail);
        didRecieveRecipeInformation();
        if (m_teaser)
            VelUsageEvents::trackVideo(QString::fromLatin1(VelUsageEvents::VideoDetails), *m_teaser);
        break;
    default:
        break;
    }
}

// The screen exists to show the detail: its pages left empty without a word would read as a
// recipe that has no information.
void VelOtherInfoViewController::didFailWithMessage(const QString &, VelRequestType requestType)
{
    requestAnswered();
    // Only a failed detail request is reported; a failed view log passes without a word.
    if (requestType == VelRequestType::RecipeDetails)
        showAlert(alertTitle(), QStringLiteral("Unable to connect Server!"), nullptr, QStringLiteral("OK"));
}

void VelOtherInfoViewController::didFailToConnectWithRequestType(VelRequestType requestType)
{
    requestAnswered();
    // A connection failure of the detail request gets its own alert; the log request's failure
    // only clears the overlay.
    if (requestType == VelRequestType::RecipeDetails)
        showAlert(alertTitle(), QStringLiteral("Please check your internet connectivity and try again"), nullptr,
                  QStringLiteral("Alright!"));
}
