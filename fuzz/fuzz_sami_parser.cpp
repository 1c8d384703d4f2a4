// SAMI parser on arbitrary text.
#include "FuzzSupport.h"
#include "subtitle/SFSamiParser.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    SFSamiParser parser;
    const SFSubtitleTrackList tracks = parser.tracksFromContentString(text, QString());
    // The track count is bounded by the number of classes the parsed header declares. A header
    // with two classes allows at most two tracks.
    FuzzSupport::check(tracks.size() <= parser.samiHeader().classes().size(),
                       "a track per class at most");
    FuzzSupport::checkTracks(tracks);
    return 0;
}
