#pragma once

#include <QMetaType>

class SFCastSessionController;

// What the video screen, the player and its controls need of the root screen that started the
// video. The root screen hands itself over when it presents the video screen.
class VelPlaybackServices {
public:
    virtual ~VelPlaybackServices() = default;

    // The root screen's cast session; null while there is none.
    virtual SFCastSessionController *castSessionController() { return nullptr; }
};

Q_DECLARE_METATYPE(VelPlaybackServices *)
