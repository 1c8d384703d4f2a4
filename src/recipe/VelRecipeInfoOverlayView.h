#pragma once

#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ScrollView.h"
#include "recipe/VelRecipeInfoHost.h"
#include "recipe/VelRecipeSharing.h"
#include "recipe/VelRecipeSharingHost.h"

#include <QPointer>
#include <QVariantMap>

class Button;
class Label;
class PostComposer;
class VelFavoriteSwitch;

// The tablet recipe information panel over the playing video: one shared, scrollable instance.
// Information mode shows title, author, description and the "Actions" row (Facebook, Twitter,
// favorite); ingredients mode shows the ingredients in two columns and the directions. It is
// rebuilt from the video screen's detail on every mode change and every detail arrival.
class VelRecipeInfoOverlayView : public ScrollView, public VelRecipeSharingHost {
    Q_OBJECT
public:
    enum ScreenType { IngredientsAndDirections = 1, Information = 2 };
    enum ButtonTag { FacebookTag = 200, TwitterTag = 300, FavoriteTag = 500 };

    static VelRecipeInfoOverlayView *sharedRecipeInfoOverlayInstance();
    // The shared instance when one exists; never makes one.
    static VelRecipeInfoOverlayView *existingSharedInstance();
    static void resetSharedRecipeInfoOverlayInstance();
    ~VelRecipeInfoOverlayView() override;

    VelRecipeInfoHost *videoController() const { return m_host.get(); }
    void setVideoController(VelRecipeInfoHost *host) { m_host = host; }
    int overlayScreenType() const { return m_overlayScreenType; }
    void setOverlayScreenType(int type) { m_overlayScreenType = type; }
    QVariantMap &postParams() { return m_sharing.postParams(); }
    RecipeDetailPtr recipeDetail() const { return m_recipeDetail; }
    ScrollView *ingredientsSV() const { return m_ingredientsSV; }
    ScrollView *directionsSV() const { return m_directionsSV; }
    PostComposer *tweetSheet() const { return m_sharing.tweetSheet(); }
    qreal yValue() const { return m_yValue; }

    void didRecieveRecipeInformation();
    void resetAllRecipeDetails();

    void shareOnSocialMedia(Button *sender);
    void shareOnTwitter() { m_sharing.shareOnTwitter(); }
    void shareOnFacebook() { m_sharing.shareOnFacebook(); }
    void addToFavoriteList();
    void removeFavoriteIcon();

    // VelRecipeSharingHost: the video screen's recipe, tweets over its player.
    RecipeDetailPtr sharedRecipeDetail() const override { return m_recipeDetail; }
    RecipeTeaserPtr sharedRecipeTeaser() const override;
    ViewController *tweetSheetPresenter() override;
    View *shareProgressHost() override { return this; }
    void placeShareProgress(ProgressOverlay *overlay) override;

private:
    VelRecipeInfoOverlayView();

    void designTheTitleForRecipe();
    void populateTheRecipeDetails();
    void designRecipeAuthorWithTitle(const QString &author);
    void designRecipeDescriptionWithText(const QString &text);
    void designShareIconsForRecipe();
    void designIngredientsAndDirections();
    void designIngredients(const QString &ingredients, qreal limit);
    void designDirections(const QString &steps, qreal limit);
    void appendDividerLine();
    Label *addLabel(View *parent, const QRectF &frame, const QFont &font, const QString &text,
                    const QColor &color);
    void favoriteRequestFinished(bool accepted);

    DelegatePtr<VelRecipeInfoHost> m_host;
    int m_overlayScreenType = Information;
    qreal m_yValue = 0;
    RecipeDetailPtr m_recipeDetail;
    QPointer<ScrollView> m_ingredientsSV;
    QPointer<ScrollView> m_directionsSV;
    VelRecipeSharing m_sharing{this, false};
    VelFavoriteSwitch *m_favorite = nullptr;
};
