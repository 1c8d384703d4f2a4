#pragma once

#include "app/VelLoadMode.h"
#include "model/ModelTypes.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

#include <QPointer>

class ActivityIndicator;
class ImageView;
class Label;
class VelFavoriteSwitch;
class VelThumbnailHost;

// The tablet tile of one recipe: the picture (tap to play), a caption band with title and
// author, and a heart (add to favorites) or, among the favorites, a close button (remove).
// In the video screen's playlist strip it shows only the picture and marks the playing recipe.
// The tile's tag is its index in mainContent.
class VelRecipeThumbnail : public View, public AlertViewDelegate {
    Q_OBJECT
public:
    VelRecipeThumbnail(const QRectF &frame, const RecipeTeaserPtr &teaser, VelThumbnailHost *host,
                       int tag, QWidget *parent = nullptr);
    ~VelRecipeThumbnail() override;

    ImageView *recipeImage() const { return m_recipeImage; }
    ActivityIndicator *loadingActivityIndicator() const { return m_spinner; }
    Button *addToFavBtn() const { return m_addToFavBtn; }
    Label *recipeTitle() const { return m_recipeTitle; }
    Label *recipeAuthor() const { return m_recipeAuthor; }
    RecipeTeaserListPtr mainContent() const { return m_mainContent; }
    void setMainContent(RecipeTeaserListPtr content) { m_mainContent = std::move(content); }
    RecipeTeaserPtr aReciepeTeaser() const { return m_teaser; }
    void setAReciepeTeaser(RecipeTeaserPtr teaser);
    VelThumbnailHost *parentViewController() const { return m_host.get(); }
    bool isPlaylistTile() const { return m_isPlaylistTile; }

    // Re-fills a reused tile after mainContent, tag and aReciepeTeaser were set.
    void updateContentsWithRecipe();
    void playVideo();
    void editMyFavorites();
    void addToFavoriteList();
    void updateFavIconState();
    void highLightThePlayListView();

    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    // How many teasers at most keep their picture on the record; older ones drop it and
    // find it again in the loader's caches.
    static constexpr int kPicturesKeptOnRecords = 160;

private:
    void designThumbnailImageWithDetails();
    void designRecipeDetailsOverImage();
    void designFavoriteButtonOverDetails();
    void fetchImageFromURL();
    void playFromPlaylist();
    // Shows the busy overlay and disables the button while a favorites request runs.
    void showFavoriteRequestRunning();
    void favoriteRequestFinished(bool added, bool accepted);
    RecipeTeaserListPtr playlistForLoadMode(VelLoadMode mode) const;
    static VelLoadMode rootLoadMode();
    static void keepPictureOnRecord(const RecipeTeaserPtr &teaser, const QImage &image);

    DelegatePtr<VelThumbnailHost> m_host;
    ImageView *m_recipeImage = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    QPointer<Button> m_addToFavBtn;
    View *m_captionBand = nullptr;
    Label *m_recipeTitle = nullptr;
    Label *m_recipeAuthor = nullptr;
    RecipeTeaserListPtr m_mainContent;
    RecipeTeaserPtr m_teaser;
    VelFavoriteSwitch *m_favorite = nullptr;
    bool m_isPlaylistTile = false;
};
