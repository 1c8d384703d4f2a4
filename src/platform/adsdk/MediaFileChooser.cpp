/*
 * Chooses one media file to play. choose() keeps only web addresses and splits them into
 * progressive MP4 and HLS groups. best() picks one file within a group. The MP4 group is tried
 * first, so HLS is used only when no MP4 remains.
 */
#include "platform/adsdk/MediaFileChooser.h"

#include "platform/net/NetworkAccess.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
int sizeDistance(const VastMediaFile &file, const QSize &view)
{
    if (file.width <= 0 || file.height <= 0)
        return std::numeric_limits<int>::max() / 2; // unknown size: after every known one
    // A 1280x720 file against a 1024x768 view is 256 + 48 = 304 away.
    return std::abs(file.width - view.width()) + std::abs(file.height - view.height());
}

std::optional<VastMediaFile> best(const QList<VastMediaFile> &group, const QSize &view, int cap)
{
    if (group.isEmpty())
        return std::nullopt;
    QList<VastMediaFile> underCap;
    std::copy_if(group.cbegin(), group.cend(), std::back_inserter(underCap),
                 [cap](const VastMediaFile &f) { return f.bitrateKbps <= cap; });
    if (underCap.isEmpty())
        return *std::min_element(group.cbegin(), group.cend(), [](const auto &a, const auto &b) {
            return a.bitrateKbps < b.bitrateKbps;
        });
    // min_element keeps the first of equal distances, so the document's order breaks ties.
    return *std::min_element(underCap.cbegin(), underCap.cend(), [&view](const auto &a, const auto &b) {
        return sizeDistance(a, view) < sizeDistance(b, view);
    });
}
} // namespace

bool MediaFileChooser::isProgressiveMp4(const VastMediaFile &file)
{
    // Any video/mp4 not marked streaming counts as progressive, including one with an empty
    // delivery.
    return file.type == QLatin1String("video/mp4") && file.delivery != QLatin1String("streaming");
}

bool MediaFileChooser::isHls(const VastMediaFile &file)
{
    return file.type == QLatin1String("application/x-mpegurl")
           || file.type == QLatin1String("application/vnd.apple.mpegurl");
}

std::optional<VastMediaFile> MediaFileChooser::choose(const QList<VastMediaFile> &files, const QSize &viewSize,
                                                      int bitrateCapKbps)
{
    QList<VastMediaFile> mp4, hls;
    for (const VastMediaFile &file : files) {
        if (!NetworkAccess::isWebAddress(file.url))
            continue;
        if (isProgressiveMp4(file))
            mp4 << file;
        else if (isHls(file))
            hls << file;
    }
    if (auto chosen = best(mp4, viewSize, bitrateCapKbps))
        return chosen;
    return best(hls, viewSize, bitrateCapKbps);
}
