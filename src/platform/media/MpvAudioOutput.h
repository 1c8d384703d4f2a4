#pragma once

#include <QByteArray>

// The audio output that works on this machine. libmpv tries every kind of output in turn each
// time a video opens (tens to over a hundred milliseconds where the first ones are missing); it
// is found once, in the background, by playing a moment of silence, and later cores ask for it
// by name. Kept for the life of the process.
class MpvAudioOutput {
public:
    // Once libmpv has loaded; later calls do nothing.
    static void findInBackground();
    // Empty until found.
    static QByteArray found();
};
