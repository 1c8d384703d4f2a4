#pragma once

#include "platform/adsdk/VastAd.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Reads one VAST document (2.0, 3.0 or 4.x). A document type declaration or an entity
// reference is refused outright: ad documents come from the network and never need either,
// and refusing them closes the door on external entities and entity expansion bombs.
//
// Only the first Ad counts, and of its creatives only the first Linear one.
class VastParser {
public:
    // VAST error codes the SDK reports in Error pings.
    enum ErrorCode {
        XmlParsingError = 100,
        SchemaError = 101,
        VersionNotSupported = 102,
        WrapperError = 300,
        WrapperTimeout = 301,
        WrapperLimitReached = 302,
        NoAdAfterWrapper = 303,
        LinearError = 400,
        MediaFileNotFound = 401,
        MediaFileTimeout = 402,
        NoSupportedMediaFile = 403,
        MediaFileDisplayError = 405,
        UndefinedError = 900,
    };

    struct Result {
        enum class Kind { Error, Empty, Wrapper, InLine } kind = Kind::Error;
        int errorCode = XmlParsingError;
        QString message;
        VastAd ad;           // Wrapper: its tracking; InLine: the whole ad
        QUrl wrapperTarget;  // Wrapper: where the next document is
    };

    static Result parse(const QByteArray &document);

    // "HH:MM:SS" or "HH:MM:SS.mmm" → seconds; negative when malformed.
    static double parseClockTime(const QString &text);
};
