#pragma once

#include "platform/ui/View.h"

class Label;
class VelSubCategoryView;
class VelVideoViewController;

// The playlist strip of the tablet video overlay: one tile per playlist teaser above the
// current teaser's title.
class VelVideoPlayListView : public View {
    Q_OBJECT
public:
    VelVideoPlayListView(const QRectF &frame, VelVideoViewController *delegate);

    Label *recipeName() const { return m_recipeName; }
    VelSubCategoryView *playListView() const { return m_playListView; }

private:
    void designThePlayListViewWithDelegate(VelVideoViewController *delegate);

    Label *m_recipeName = nullptr;
    VelSubCategoryView *m_playListView = nullptr;
};
