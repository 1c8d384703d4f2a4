#pragma once

#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

class VelThumbnailHost;

// The video screen's playlist strip: one tile per playlist teaser, filled once, scrolled so
// that the playing teaser is in sight.
class VelSubCategoryView : public ScrollView {
    Q_OBJECT
public:
    static constexpr qreal kTileStep = 204.8;
    static constexpr QMarginsF kTileOverhang{0, 7, 0, 3};

    VelSubCategoryView(const QRectF &frame, const RecipeTeaserListPtr &items, const IndexPath &indexPath,
                       int startIndex, VelThumbnailHost *delegate, QWidget *parent = nullptr);

    IndexPath indexPath() const { return m_indexPath; }
    int categoryItemsStartIndex() const { return m_startIndex; }
    VelThumbnailHost *parentViewController() const { return m_parentViewController.get(); }

    void insertPlayListVideoIconsWithItems(const RecipeTeaserListPtr &items);

private:
    void scrollToPlayingTile();

    IndexPath m_indexPath;
    int m_startIndex;
    DelegatePtr<VelThumbnailHost> m_parentViewController;
};
