#pragma once

#include "subtitle/SFSubtitleParser.h"

#include <QStringView>
#include <optional>

// SubRip: blocks separated by a blank line, each a sequence number, a time line
// "start --> end" and the text lines. A block that does not parse is skipped.
class SFSrtParser : public SFSubtitleParser {
public:
    // One track in the preferred language holding the parsed blocks in file order, or none when
    // no block parsed.
    SFSubtitleTrackList tracksFromContentString(const QString &content,
                                                const QString &preferLanguage) override;
    // Parses in place: the frames' texts are ranges of `text`, not copies.
    SFSubtitleTrackList tracksFromUtf8(QByteArray text, const QString &preferLanguage) override;

    static std::optional<SFSubtitleFrame> makeSubtitleFrameFromSRTString(QStringView block);
    // HH:MM:SS,mmm (or with a decimal point) in seconds; -1 when the text is not a time.
    static double parseTime(QStringView time);
    static SFFrameData frameDataWithString(const QString &text);

private:
    // A block of `buffer`, whose frame text refers to the buffer.
    static std::optional<SFSubtitleFrame> frameFromBlock(const QByteArray &buffer,
                                                         QByteArrayView block);
};
