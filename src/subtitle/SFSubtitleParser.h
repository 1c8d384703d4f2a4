#pragma once

#include "subtitle/SFSubtitleTrack.h"

#include <QList>
#include <QString>
#include <memory>

using SFSubtitleTrackList = QList<std::shared_ptr<SFSubtitleTrack>>;

// A subtitle format: turns the decoded text of a file into tracks. An empty list means the text
// held no usable subtitle.
class SFSubtitleParser {
public:
    virtual ~SFSubtitleParser() = default;
    virtual SFSubtitleTrackList tracksFromContentString(const QString &content,
                                                        const QString &preferLanguage) = 0;
    // The same from text already known to be valid UTF-8; a format that can read UTF-8 as it
    // is spares decoding the whole file.
    virtual SFSubtitleTrackList tracksFromUtf8(QByteArray text, const QString &preferLanguage)
    {
        return tracksFromContentString(QString::fromUtf8(text), preferLanguage);
    }
};
