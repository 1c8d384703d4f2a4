#pragma once

#include "player/VelVideoViewController.h"

// The phone video screen: the tablet's screen without the overlay. The viewer does not step
// the playlist; a video that ends by itself moves on to the next teaser, up to the last one.
class VeliPhoneVideoViewController : public VelVideoViewController {
    Q_OBJECT
public:
    VeliPhoneVideoViewController() = default;

    Q_INVOKABLE void nextVideoStream() override;
    // The forward step after a video ended: false when the playlist has ended.
    bool advancePlaylist();
    void addTheOverlayForRecipe() override {}
    void playNextVideo() override { advancePlaylist(); }
    void playPreviousVideo() override {}

protected:
    void viewDidLoad() override;
    bool animatesClosing() const override { return false; }
};
