#pragma once

#include "subtitle/SFSamiHeader.h"
#include "subtitle/SFSubtitleParser.h"

#include <optional>

// SAMI: caption classes from the style header, cues from the <SYNC Start=ms><P Class=id> blocks
// of the body. Each block is read with libxml2's forgiving HTML parser.
class SFSamiParser : public SFSubtitleParser {
public:
    SFSamiParser();

    // One track per class that has frames, in header order; none without a usable header.
    SFSubtitleTrackList tracksFromContentString(const QString &content,
                                                const QString &preferLanguage) override;

    static std::optional<SFSamiHeader> samiHeaderFromContent(const QString &content);
    void parseContent(const QString &content);
    static QString deHtmlize(const QString &block);
    void addFrameFromString(const QString &block);

    const SFSamiHeader &samiHeader() const { return m_samiHeader; }

private:
    SFSamiHeader m_samiHeader;
};
