/*
 * Declares the phone screen that shows one recipe on four pages, with a favorite button and a
 * share panel. The opener sets the delegate and the starting page through the two Qt properties,
 * and m_buttonTag starts at InformationPage. m_teaser and m_detail hold the recipe. The page
 * builders read them, and so do the VelRecipeSharingHost overrides that m_sharing calls back
 * through, so the two sides always see the same recipe. The tweet sheet and post parameters stay
 * inside m_sharing and are only forwarded from here.
 */
#pragma once

#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "recipe/VelOtherInfoDelegate.h"
#include "recipe/VelRecipeSharing.h"
#include "recipe/VelRecipeSharingHost.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

class Button;
class Label;
class PostComposer;
class VelFavoriteSwitch;
class VelPhoneRootScreen;

// The phone's recipe information ("main_iPhone" / "VelOtherInfoViewController"), presented by
// the category screen for the playlist's selected recipe: four pages chosen by the buttons
// (information, summary, ingredients, directions), the favorite button and the share panel.
class VelOtherInfoViewController : public ViewController,
                                   public VelNetworkManagerDelegate,
                                   public VelRecipeSharingHost {
    Q_OBJECT
    // The opener hands itself over by name; it is the delegate when it is a VelOtherInfoDelegate.
    Q_PROPERTY(QObject *delegate READ delegateObject WRITE setDelegateObject)
    Q_PROPERTY(int buttonTag READ buttonTag WRITE setButtonTag)
public:
    // The four page tags share a range starting at 100, so m_buttonTag, the buttonTag property and
    // styleButtonsFor can hold any of them as a plain int.
    enum PageTag { InformationPage = 100, SummaryPage = 101, IngredientsPage = 102, DirectionsPage = 103 };
    // These tags are separate from the page tags in hundreds, so one tag lookup in the page area
    // finds a share, favorite or panel view without hitting a page button.
    enum ButtonTag { FacebookTag = 200, TwitterTag = 300, FavoriteTag = 500, SharePanelTag = 600 };
    // Views of the page area that stay when a page is rebuilt: the top bar and the page buttons.
    static constexpr int kKeptTopBarTag = 222;
    // When a page is rebuilt, subviews carrying either kept tag survive while everything else in
    // the page area is replaced.
    static constexpr int kKeptButtonsTag = 111;

    VelOtherInfoViewController();
    ~VelOtherInfoViewController() override;

    VelOtherInfoDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VelOtherInfoDelegate *delegate) { m_delegate = delegate; }
    // Returns null both when no delegate is set and when the delegate is not also a QObject.
    QObject *delegateObject() const { return dynamic_cast<QObject *>(delegate()); }
    // dynamic_cast yields null for an object that is not a VelOtherInfoDelegate, so passing such
    // an object clears the delegate instead of keeping the old one.
    void setDelegateObject(QObject *object) { m_delegate = dynamic_cast<VelOtherInfoDelegate *>(object); }
    int buttonTag() const { return m_buttonTag; }
    void setButtonTag(int tag) { m_buttonTag = tag; }
    RecipeTeaserPtr aReciepeTeaser() const { return m_teaser; }
    RecipeDetailPtr detailedRecipe() const { return m_detail; }
    // Returns a reference into m_sharing, so edits made through it change the parameters the share
    // itself uses.
    QVariantMap &postParams() { return m_sharing.postParams(); }
    PostComposer *tweetSheet() const { return m_sharing.tweetSheet(); }
    bool shareViewOpened() const { return m_shareViewOpened; }
    bool isMyFavourite() const { return m_isMyFavourite; }
    bool isFavoriteButtonTapped() const { return m_isFavoriteButtonTapped; }
    qreal yValue() const { return m_yValue; }
    VelPhoneRootScreen *categoryController() const;

    Button *favoriteButton() const { return m_favoriteButton; }
    Button *shareButton() const { return m_shareButton; }
    Button *backButton() const { return m_backButton; }
    View *mainView() const { return m_mainView; }
    View *topBarView() const { return m_topBarView; }
    View *menuSelectionView() const { return m_menuSelectionView; }
    // Returns the list by value, so adding to or removing from the result leaves the screen's own
    // button list untouched.
    QList<Button *> otherButtonsArray() const { return m_otherButtons; }
    // QPointer fields, so these getters read null once the scroll view has been deleted by a page
    // rebuild.
    ScrollView *ingredientsSV() const { return m_ingredientsSV; }
    ScrollView *directionsSV() const { return m_directionsSV; }

    void fetchDetailedRecipeInfo();
    void didRecieveRecipeInformation();

    // Actions.
    void back(QObject *sender);
    void share(QObject *sender);
    void otherButtons(Button *sender);
    void favorite(QObject *sender);
    void scrollViewTouchAction();
    void shareOnSocialMedia(Button *sender);
    void shareOnTwitter() { m_sharing.shareOnTwitter(); }
    void shareOnFacebook() { m_sharing.shareOnFacebook(); }
    void addToFavoriteList();
    void removeFromFavoriteList();
    void designShareIconsForRecipe();
    void removeShareIcons();

    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;
    // VelRecipeSharingHost: this screen's recipe; the tweet sheet goes over this screen.
    RecipeDetailPtr sharedRecipeDetail() const override { return m_detail; }
    RecipeTeaserPtr sharedRecipeTeaser() const override { return m_teaser; }
    ViewController *tweetSheetPresenter() override;
    View *shareProgressHost() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildTopBar();
    void buildPageButtons();
    void showFavoriteState(bool favorite);
    void styleButtonsFor(int tag);
    void designTheTitleForRecipe();
    void populateTheRecipeDetails();
    void designRecipeAuthorWithTitle(const QString &author);
    void designRecipeDescriptionWithText(const QString &text);
    void designRecipeSummaryWithInfo();
    void designIngredients();
    void designDirections();
    void addHeading(const QString &text);
    // Used for page boxes that start at y and are height tall; the caller fills the returned
    // scroll view.
    ScrollView *addPageBox(qreal y, qreal height);
    Label *getLabelWithFrame(const QRectF &frame, const QFont &font, const QString &text, const QColor &color);
    void requestAnswered();

    DelegatePtr<VelOtherInfoDelegate> m_delegate;
    RecipeTeaserPtr m_teaser;
    RecipeDetailPtr m_detail;
    // A social login made for a share counts as the user's login here.
    VelRecipeSharing m_sharing{this, true};
    int m_buttonTag = InformationPage;
    // Running vertical cursor: each design step places its views at this y and then moves it down.
    qreal m_yValue = 0;
    bool m_shareViewOpened = false;
    bool m_isMyFavourite = false;
    bool m_isFavoriteButtonTapped = false;
    // Raw pointer, null until set; nothing in this header deletes it.
    VelFavoriteSwitch *m_favorite = nullptr;

    View *m_mainView = nullptr;
    View *m_topBarView = nullptr;
    View *m_menuSelectionView = nullptr;
    Button *m_backButton = nullptr;
    Button *m_shareButton = nullptr;
    Button *m_favoriteButton = nullptr;
    QList<Button *> m_otherButtons;
    QPointer<ScrollView> m_ingredientsSV;
    // The directions box, tracked by QPointer like the ingredients box.
    QPointer<ScrollView> m_directionsSV;
};
