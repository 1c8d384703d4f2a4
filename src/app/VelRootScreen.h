#pragma once

#include "platform/ui/ViewController.h"

// What the application delegate asks of the main screen of either form (the tablet browse
// screen, the phone category screen). Until casting exists the cast questions answer NO.
class VelRootScreen {
public:
    virtual ~VelRootScreen() = default;

    virtual bool isCastConnected() const { return false; }
    virtual bool isPlayingMedia() const { return false; }
    virtual void startCastDeviceDiscoverTimer() {}
    // True once every tile of the first row in view shows its picture.
    virtual bool showsFirstRowPictures() const { return false; }

    // Phone: hands the category screen its side menu; the screen makes itself the menu's
    // delegate, since only it knows the menu's delegate protocol.
    virtual void setMenuViewController(const ViewControllerPtr &menu) { Q_UNUSED(menu) }
};
