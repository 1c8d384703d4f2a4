#pragma once

class ViewController;

// Who continues once the ad screen has gone: a browse screen opens the video screen, a video
// screen starts its teaser.
class VelYuMeAdViewControllerDelegate {
public:
    virtual ~VelYuMeAdViewControllerDelegate() = default;
    virtual void didDismissAdViewController(ViewController *adScreen) = 0;
};
