/*
 * Builds the tablet playlist strip once, from the application globals: a one-line title of the
 * selected teaser along the bottom, with a VelSubCategoryView above it holding the whole playlist.
 * The globals are read only here, so showing a new selection means building a new strip.
 */
#include "player/VelVideoPlayListView.h"

#include "app/VelStyle.h"
#include "player/VelVideoViewController.h"

#include "app/VelAppGlobals.h"
#include "player/VelSubCategoryView.h"
#include "model/RecipeTeaser.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

namespace {
constexpr qreal kTitleHeight = 40;
}

VelVideoPlayListView::VelVideoPlayListView(const QRectF &frame, VelVideoViewController *delegate)
    : View(frame)
{
    setBackgroundColor(QColor::fromRgbF(0.157f, 0.169f, 0.184f, 0.95f));
    // The playing tile rises above the strip's top edge and is drawn whole.
    setOverhang(QMarginsF(0, VelSubCategoryView::kTileOverhang.top(), 0, 0));
    designThePlayListViewWithDelegate(delegate);
}

void VelVideoPlayListView::designThePlayListViewWithDelegate(VelVideoViewController *delegate)
{
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    const qint32 index = globals.selectedRecipe();

    // In the overlay's 164-high strip, the title sits at y 124 and is 40 high, which leaves 124
    // for the tiles.
    m_recipeName = new Label(QRectF(0, bounds().height() - kTitleHeight, bounds().width(), kTitleHeight));
    m_recipeName->setNumberOfLines(1);
    m_recipeName->setTextAlignment(Label::Alignment::Center);
    m_recipeName->setTextColor(Qt::white);
    m_recipeName->setFont(VelStyle::regularFont(16));
    // An index outside the playlist, or a null teaser, leaves the title empty.
    if (playlist && index >= 0 && index < playlist->size() && playlist->at(index))
        m_recipeName->setText(playlist->at(index)->mTitle);
    addSubview(m_recipeName);

    m_playListView = new VelSubCategoryView(QRectF(0, 0, bounds().width(), bounds().height() - kTitleHeight),
                                            nullptr, IndexPath(), 0, delegate);
    addSubview(m_playListView);
    // A null playlist leaves the tile row empty.
    if (playlist)
        m_playListView->insertPlayListVideoIconsWithItems(playlist);
}
