#pragma once

#include "platform/ui/ViewController.h"

class SFCastSessionController;

// What the application delegate asks of the main screen of either form (the tablet browse
// screen, the phone category screen). A screen without a cast session answers NO to the cast
// questions.
class VelRootScreen {
public:
    virtual ~VelRootScreen() = default;

    virtual bool isCastConnected() const { return false; }
    virtual bool isPlayingMedia() const { return false; }
    virtual void startCastDeviceDiscoverTimer() {}
    // The cast session the player and the video screens drive while it is connected.
    virtual SFCastSessionController *castSessionController() const { return nullptr; }

    static SFCastSessionController *castSessionOf(const QObject *screen)
    {
        const auto *root = dynamic_cast<const VelRootScreen *>(screen);
        return root ? root->castSessionController() : nullptr;
    }

    // Phone: hands the category screen its side menu; the screen makes itself the menu's
    // delegate, since only it knows the menu's delegate protocol.
    virtual void setMenuViewController(const ViewControllerPtr &menu) { Q_UNUSED(menu) }
};
