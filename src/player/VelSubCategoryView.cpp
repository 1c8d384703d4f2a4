/*
 * Builds the playlist strip as a paging, horizontally scrolling row that draws outside its bounds.
 * insertPlayListVideoIconsWithItems adds one tile per teaser, and only once. scrollToPlayingTile
 * then scrolls to the tile whose tag equals the selected recipe index in the application globals.
 * No tile with that tag means no scroll.
 */
#include "player/VelSubCategoryView.h"

#include "app/VelAppGlobals.h"
#include "app/VelStyle.h"
#include "platform/ui/AccessibleTraits.h"
#include "recipe/VelRecipeThumbnail.h"
#include "recipe/VelThumbnailHost.h"

VelSubCategoryView::VelSubCategoryView(const QRectF &frame, const RecipeTeaserListPtr &, const IndexPath &indexPath,
                                       int startIndex, VelThumbnailHost *delegate, QWidget *parent)
    : ScrollView(frame, parent), m_indexPath(indexPath), m_startIndex(startIndex), m_parentViewController(delegate)
{
    setBackgroundColor(VelStyle::kRowBackground);
    setShowsHorizontalScrollIndicator(true);
    setPagingEnabled(true);
    AccessibleTraits::setRole(this, QAccessible::List);
    setClipsToBounds(false);
    // Tiles stick out: the playing one rises to 7 above the strip, the others reach 3 below it.
    setOverhang(kTileOverhang);
}

void VelSubCategoryView::insertPlayListVideoIconsWithItems(const RecipeTeaserListPtr &items)
{
    // Fills only once: a strip that already has subviews, or a null list, is left as it is, so a
    // repeated call adds nothing.
    if (!subviews().isEmpty() || !items)
        return;
    for (int i = 0; i < items->size(); ++i) {
        // Tile i starts at x = 1.4 + 204.8 × i, so tile 2 is at 411.0. Each tile is 202 wide,
        // which leaves 2.8 between neighbours.
        auto *tile = new VelRecipeThumbnail(QRectF(1.4 + kTileStep * i, 3, 202, frame().height()), items->at(i),
                                            m_parentViewController.get(), i);
        tile->setMainContent(items);
        tile->setBackgroundColor(Qt::transparent);
        addSubview(tile);
        tile->highLightThePlayListView();
        // The content grows with each tile and ends just past the last one: after 5 tiles it is
        // 1.4 + 204.8 × 5 = 1025.4 wide.
        setContentSize(QSizeF(1.4 + kTileStep * (i + 1), frame().height()));
    }
    scrollToPlayingTile();
}

void VelSubCategoryView::scrollToPlayingTile()
{
    setDelegate(nullptr);
    const int selected = VelAppGlobals::sharedAppGlobals().selectedRecipe();
    const QList<View *> tiles = subviews();
    View *playing = nullptr;
    for (View *tile : tiles) {
        if (tile->tag() == selected) {
            playing = tile;
            break;
        }
    }
    if (!playing)
        return;
    const int count = int(tiles.size());
    // Kept within the content, so a strip near its end never scrolls into emptiness.
    auto scrollTo = [this](qreal x) { scrollRectToVisible(QRectF(x, 0, frame().width(), frame().height()), true); };
    // One page of 1024 holds exactly five steps of 204.8. With 10 tiles, tags 3 to 7 scroll to two
    // tiles before the playing one. Tags 8 and 9 scroll to (10 / 5) × 1024 = 2048, using integer
    // division. Tags 0 to 2 need no scroll.
    if (playing->tag() > 2 && playing->tag() < count - 2)
        scrollTo(playing->frame().x() - 2 * kTileStep);
    else if (playing->tag() > count - 3)
        scrollTo(qreal(count / 5) * 1024);
}
