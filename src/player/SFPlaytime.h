#pragma once

#include <QString>

// Play times as the controls, the player and the subtitle engine show them.
class SFPlaytime {
public:
    // The wall-clock text of the instant `seconds` after 1970-01-01 00:00:00 UTC: "HH:mm:ss"
    // from one hour on, "mm:ss" below (so a negative time reads as the minutes before midnight).
    static QString stringForPlaytime(double seconds);
};
