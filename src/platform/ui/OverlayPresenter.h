#pragma once

#include "platform/ui/ViewController.h"

// Shows another controller's view as an overlay inside a screen (instead of presenting it
// modally), with a fade or a slide, and takes it away again. The overlay's view carries the tag
// kOverlayBaseTag + its modal transition style (so 8008135 ... 8008138); removal is announced
// with "OverViewDismissNotification" whose object is the overlay's view. While an overlay is
// shown, its host keeps a strong reference to the overlay controller.
class OverlayPresenter {
public:
    static constexpr int kOverlayBaseTag = 8008135;
    static constexpr double kSeconds = 0.5;
    static const char *const kDismissNotification;

    static void presentOverViewController(ViewController *host, const ViewControllerPtr &overlay,
                                          bool animated);
    // Called on the host or on the overlay controller itself; nothing happens when no overlay
    // is found.
    static void dismissOverViewControllerAnimated(ViewController *receiver, bool animated);

    static bool isOverlayTag(int tag) { return tag >= kOverlayBaseTag && tag <= kOverlayBaseTag + 3; }
};
