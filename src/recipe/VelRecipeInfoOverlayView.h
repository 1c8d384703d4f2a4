#pragma once

#include "account/VelFaceBookManagerDelegate.h"
#include "model/ModelTypes.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ScrollView.h"
#include "recipe/VelRecipeInfoHost.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>

class Button;
class Label;
class PostComposer;

// The tablet recipe information panel over the playing video: one shared, scrollable instance.
// Information mode shows title, author, description and the "Actions" row (Facebook, Twitter,
// favorite); ingredients mode shows the ingredients in two columns and the directions. It is
// rebuilt from the video screen's detail on every mode change and every detail arrival.
class VelRecipeInfoOverlayView : public ScrollView,
                                 public VelFaceBookManagerDelegate,
                                 public VelNetworkManagerDelegate,
                                 public AlertViewDelegate {
    Q_OBJECT
public:
    enum ScreenType { IngredientsAndDirections = 1, Information = 2 };
    enum ButtonTag { FacebookTag = 200, TwitterTag = 300, FavoriteTag = 500 };
    static constexpr int kSorryAlertTag = 98;

    static VelRecipeInfoOverlayView *sharedRecipeInfoOverlayInstance();
    // The shared instance when one exists; never makes one.
    static VelRecipeInfoOverlayView *existingSharedInstance();
    static void resetSharedRecipeInfoOverlayInstance();
    ~VelRecipeInfoOverlayView() override;

    VelRecipeInfoHost *videoController() const { return m_host.get(); }
    void setVideoController(VelRecipeInfoHost *host) { m_host = host; }
    int overlayScreenType() const { return m_overlayScreenType; }
    void setOverlayScreenType(int type) { m_overlayScreenType = type; }
    QVariantMap &postParams() { return m_postParams; }
    RecipeDetailPtr recipeDetail() const { return m_recipeDetail; }
    ScrollView *ingredientsSV() const { return m_ingredientsSV; }
    ScrollView *directionsSV() const { return m_directionsSV; }
    PostComposer *tweetSheet() const;
    qreal yValue() const { return m_yValue; }

    void didRecieveRecipeInformation();
    void resetAllRecipeDetails();

    void shareOnSocialMedia(Button *sender);
    void shareOnTwitter();
    void shareOnFacebook();
    void addToFavoriteList();
    void removeFavoriteIcon();

    // VelFaceBookManagerDelegate
    void uploadedImageSuccessFully(bool success) override;
    void userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData) override;
    View *progressOverlayHost() override { return this; }
    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;
    // AlertViewDelegate: the "Sorry" alert only closes.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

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
    void openTweetSheet(const QString &text, const QUrl &intentBase);
    void tweetSheetFinished(bool posted, const QString &text, const QUrl &link, const QUrl &intentBase);
    void uploadRecipe();
    void favoriteRequestFailed();
    void showSorryAlert();

    DelegatePtr<VelRecipeInfoHost> m_host;
    int m_overlayScreenType = Information;
    qreal m_yValue = 0;
    RecipeDetailPtr m_recipeDetail;
    QPointer<ScrollView> m_ingredientsSV;
    QPointer<ScrollView> m_directionsSV;
    QVariantMap m_postParams;
    std::shared_ptr<PostComposer> m_tweetSheet;
    RecipeTeaserPtr m_favoriteTeaser; // while its add request runs
};
