// SRT parser on arbitrary text.
#include "FuzzSupport.h"
#include "subtitle/SFSrtParser.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    SFSrtParser parser;
    // The text is parsed with "en" as the language argument.
    const SFSubtitleTrackList tracks = parser.tracksFromContentString(text, QStringLiteral("en"));
    // Any text must give zero or one track.
    FuzzSupport::check(tracks.size() <= 1, "one track at most");
    for (const auto &track : tracks) {
        // Every frame that is kept must have non-negative start and end times.
        for (const SFSubtitleFrame &frame : track->subtitleFrames())
            FuzzSupport::check(frame.startTime() >= 0 && frame.endTime() >= 0, "times parsed");
    }
    FuzzSupport::checkTracks(tracks);
    return 0;
}
