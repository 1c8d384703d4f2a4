#pragma once

#include "subtitle/SFSubtitleParser.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// Loads subtitle files: reads a local file or an http(s) URL off the main thread, decodes the
// bytes through a chain of encodings that ends in detection, and parses them by extension
// (.srt, .smi, .sami). Results always arrive later, on the main thread, and only while `context`
// lives.
class SFSubtitleParserService {
public:
    struct Content {
        QString text;
        QString encoding; // the encoding that decoded the bytes
    };
    using TracksHandler = std::function<void(SFSubtitleTrackList)>;
    using ContentHandler = std::function<void(std::optional<Content>)>;

    // Anything larger is not a subtitle; refusing it keeps a hostile server from exhausting
    // memory. The same cap holds for downloads and local files.
    static qint64 maximumFileSize();

    // The tracks of the file, empty when it cannot be read, decoded or parsed.
    static void subtitleTracksFromContentURL(const QUrl &url, const QString &languageHint,
                                             QObject *context, TracksHandler done);
    // The decoded text of the file, none when it cannot be read or decoded.
    static void subtitleContentFromURL(const QUrl &url, const QString &languageHint,
                                       QObject *context, ContentHandler done);

    // By the extension of the URL's path, in any letter case: srt, smi or sami; null otherwise.
    static std::unique_ptr<SFSubtitleParser> createParserForURL(const QUrl &url);

    // The decoding chain: byte-order mark, valid UTF-8, the hint's encoding ("ar": ISO 8859-6,
    // "cs": ISO 8859-2), CP949, then the charset uchardet detects (Big5 cleaned on a retry).
    static std::optional<Content> decodeSubtitleData(const QByteArray &bytes,
                                                     const QString &languageHint);
    // Decoding and parsing together, as the loader runs them off the main thread.
    static SFSubtitleTrackList tracksFromData(QByteArray bytes, const QUrl &url,
                                              const QString &languageHint);

    // Keeps only ASCII bytes and well-formed Big5 pairs.
    static QByteArray cleanBig5(const QByteArray &bytes);
};
