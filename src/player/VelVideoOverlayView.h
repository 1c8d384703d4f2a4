#pragma once

#include "platform/ui/Button.h"
#include "player/VelVideoPlayListView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "recipe/VelRecipeInfoOverlayView.h"

#include <QPointer>

class Button;
class VelVideoPlayListView;
class VelVideoViewController;

// The tablet video overlay over the playback controls: the recipe-information, recipe-details
// (ingredients and directions) and playlist icons, the previous/next arrows (owned by the controls) and the playlist strip. Every step
// stores the new index in the application globals and posts the playlist switch.
class VelVideoOverlayView : public View {
    Q_OBJECT
public:
    static constexpr int kInfoIconTag = 23;
    static constexpr int kDetailsIconTag = 24;
    static constexpr int kPlaylistIconTag = 25;

    VelVideoOverlayView(const QRectF &frame, VelVideoViewController *delegate);
    ~VelVideoOverlayView() override;

    void designAllIcons();
    void addRecipeOverlayView(Button *sender);
    // The same panel in its ingredients and directions mode.
    void addRecipeDetailsView(Button *sender);
    void designPlaylistIcon(Button *sender);
    void playNextVideo(Button *sender);
    void playPreviousVideo(Button *sender);
    // The automatic step after a video ended: only while the right arrow allows it.
    void playNextVideo();
    void setIconToDefaultImage();
    void removeRecipeOverlayView();

    VelRecipeInfoOverlayView *overlayView() const { return m_overlayView; }
    Button *infoIcon() const { return m_infoIcon; }
    Button *detailsIcon() const { return m_detailsIcon; }
    Button *playlistIcon() const { return m_playlistIcon; }
    Button *leftArrow() const { return m_leftArrow; }
    Button *rightArrow() const { return m_rightArrow; }
    VelVideoPlayListView *videoPlaylistView() const { return m_videoPlaylistView; }

private:
    View *controls() const;
    // Stores the new index, sets both arrows by it, posts the switch.
    void stepTo(qint32 index);
    void rebuildPlaylistStrip();
    void showPlaylistStrip();
    void dropPlaylistStrip();
    // Opens (or, when the sender was selected, closes) the panel in the given mode.
    void showRecipePanel(Button *sender, int screenType, const char *usageAction);

    QPointer<VelRecipeInfoOverlayView> m_overlayView;
    Button *m_infoIcon = nullptr;
    Button *m_detailsIcon = nullptr;
    Button *m_playlistIcon = nullptr;
    QPointer<Button> m_leftArrow;
    QPointer<Button> m_rightArrow;
    QPointer<VelVideoPlayListView> m_videoPlaylistView;
    VelVideoViewController *videoController() const;

    QPointer<ViewController> m_videoController;
};
