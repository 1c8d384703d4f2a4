/*
 * Helpers for fuzzing the subtitle parser. quietLibraries turns off the application's debug
 * category and libxml2's generic error output. checkTracks requires every parsed track to be
 * non-null and to have frames, and checks that the track's timestamp lookup answers exactly as a
 * linear scan over its frames does. Failures go through check, which aborts so the fuzzer records
 * a crash.
 */
#pragma once

#include "FuzzCheck.h"
#include "subtitle/SFSubtitleParser.h"

#include <libxml/xmlerror.h>

namespace FuzzSupport {

// A no-op variadic handler with the signature libxml2 expects for its generic error callback.
inline void ignoreXmlError(void *, const char *, ...) {}

inline void quietLibraries()
{
    QLoggingCategory::setFilterRules(QStringLiteral("brantell.debug=false"));
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
}

// The indexed lookup must answer like the linear scan, at every frame bound and between.
inline void checkLookup(const SFSubtitleTrack &track)
{
    const QList<SFSubtitleFrame> &frames = track.subtitleFrames();
    // Returns the first frame that contains t, so where frames overlap the indexed lookup must
    // pick that same earliest frame.
    const auto linear = [&frames](double t) -> const SFSubtitleFrame * {
        for (const SFSubtitleFrame &frame : frames) {
            if (frame.containsTime(t))
                return &frame;
        }
        return nullptr;
    };
    // Only the first 64 frames are probed, four times each, which keeps the cost of each fuzz run
    // bounded for large inputs.
    const qsizetype probes = qMin<qsizetype>(frames.size(), 64);
    for (qsizetype i = 0; i < probes; ++i) {
        const SFSubtitleFrame &frame = frames.at(i);
        // endTime + 0.0005 probes just past a frame's end, which lands either in a gap or in the
        // following frame.
        for (double t : {frame.startTime(), frame.endTime(),
                         (frame.startTime() + frame.endTime()) / 2, frame.endTime() + 0.0005}) {
            check(track.subtitleFrameForTimestamp(t) == linear(t), "index agrees with scan");
        }
    }
}

inline void checkTracks(const SFSubtitleTrackList &tracks)
{
    for (const auto &track : tracks) {
        check(track != nullptr, "no null track");
        check(!track->subtitleFrames().isEmpty(), "a track has frames");
        checkLookup(*track);
        (void)track->description();
    }
}

} // namespace FuzzSupport
