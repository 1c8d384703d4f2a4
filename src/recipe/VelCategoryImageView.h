#pragma once

#include "app/VelLoadMode.h"
#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

class ActivityIndicator;
class Button;
class ImageView;
class Label;
class VelCategoryImageViewDelegate;

// The phone tile of one recipe, one per row of the category screen: the picture (tap to play),
// the title, the author and an info button. Its tag is the row plus 1000; metaTag is the row
// it shows now, which a late picture download is checked against.
class VelCategoryImageView : public View {
    Q_OBJECT
public:
    static constexpr int kTagOffset = 1000;

    explicit VelCategoryImageView(const QRectF &frame = QRectF(0, 0, 320, 232), QWidget *parent = nullptr);
    ~VelCategoryImageView() override;

    // The tile of the interface file of that name, or null for any other name.
    static VelCategoryImageView *createViewWithNibNamed(const QString &name);

    VelCategoryImageViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VelCategoryImageViewDelegate *delegate);
    int metaTag() const { return m_metaTag; }
    void setMetaTag(int row) { m_metaTag = row; }
    RecipeTeaserPtr recipeTeaser() const { return m_recipeTeaser; }
    RecipeTeaserListPtr mainContent() const { return m_mainContent; }

    ImageView *categoryImageView() const { return m_categoryImageView; }
    ActivityIndicator *loadingActivityIndicator() const { return m_spinner; }
    Label *categoryLabel() const { return m_categoryLabel; }
    Label *itemCreaterLabel() const { return m_itemCreaterLabel; }
    Button *favoriteButton() const { return m_favoriteButton; }
    Button *infoButton() const { return m_infoButton; }

    // Fills the tile for row tag - 1000 of `teasers`.
    void updateContainerValues(const RecipeTeaserListPtr &teasers);
    void launchInfoSection();
    void playVideo();
    void updateFavIconState();

private:
    void showPicture();
    void fetchImageFromURL(int row);
    QSize picturePixelSize() const;
    RecipeTeaserListPtr playlistForLoadMode(VelLoadMode mode) const;

    DelegatePtr<VelCategoryImageViewDelegate> m_delegate; // also the host playback goes through
    ImageView *m_categoryImageView = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    View *m_captionBand = nullptr;
    Label *m_categoryLabel = nullptr;
    Label *m_itemCreaterLabel = nullptr;
    Button *m_favoriteButton = nullptr;
    Button *m_infoButton = nullptr;
    RecipeTeaserPtr m_recipeTeaser;
    RecipeTeaserListPtr m_mainContent;
    int m_metaTag = 0;
};
