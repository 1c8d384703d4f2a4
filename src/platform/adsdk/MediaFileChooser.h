#pragma once

#include "platform/adsdk/VastAd.h"

#include <QSize>
#include <optional>

// Picks the media file the player should play: a progressive MP4 if there is one, else an HLS
// stream; among those, the one whose size is closest to the ad view's without going over the
// bitrate cap (files that do not state a bitrate pass the cap). When every candidate is over
// the cap, the lowest bitrate wins. Only http and https addresses count.
class MediaFileChooser {
public:
    static constexpr int kDefaultBitrateCapKbps = 2500;

    static std::optional<VastMediaFile> choose(const QList<VastMediaFile> &files, const QSize &viewSize,
                                               int bitrateCapKbps = kDefaultBitrateCapKbps);
    static bool isProgressiveMp4(const VastMediaFile &file);
    static bool isHls(const VastMediaFile &file);
};
