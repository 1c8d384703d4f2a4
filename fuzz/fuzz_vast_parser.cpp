// VAST documents as an ad server could send them: whatever the bytes, the parser answers with
// a kind, and what it keeps of an ad is usable.
#include "FuzzCheck.h"
#include "platform/adsdk/VastParser.h"

using FuzzSupport::check;
using Kind = VastParser::Result::Kind;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const VastParser::Result result = VastParser::parse(document);
    if (result.kind == Kind::Error) {
        check(!result.message.isEmpty(), "an error says why");
        check(result.errorCode == VastParser::XmlParsingError || result.errorCode == VastParser::SchemaError
                  || result.errorCode == VastParser::VersionNotSupported,
              "a document error is a 10x code");
        check(result.ad.id.isEmpty() && result.ad.mediaFiles.isEmpty(), "an error keeps no ad");
    }
    if (result.kind == Kind::Empty)
        check(result.ad.mediaFiles.isEmpty() && result.ad.impressions.isEmpty(), "no ad, nothing of one");
    const VastAd &ad = result.ad;
    check(ad.durationSeconds >= 0, "duration not negative");
    check(ad.skipOffsetPercent < 0 || ad.skipOffsetPercent <= 100, "skip percentage within 0-100");
    for (const VastMediaFile &file : ad.mediaFiles)
        check(file.url.isValid() && !file.url.isEmpty(), "media files have addresses");
    // Error addresses may be empty (<Error/>): the pinger drops what is not a web address.
    for (const QString &address : ad.impressions + ad.clickTrackings)
        check(!address.isEmpty(), "no empty tracking address");

    // The clock form of durations and offsets, on the same bytes as text.
    const double seconds = VastParser::parseClockTime(QString::fromUtf8(document.left(32)));
    check(seconds == -1 || (seconds >= 0 && seconds < 100 * 3600), "clock time in range");
    return 0;
}
