// The whole path from raw file bytes: decoding chain, Big5 cleaning, parser, lookup index.
// The first byte picks the language hint and the file extension; the rest is the file.
#include "FuzzSupport.h"
#include "subtitle/SFSubtitleParserService.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const hints[] = {"", "ar", "cs", "ko"};
    const QString hint = QString::fromLatin1(hints[data[0] & 3]);
    const QUrl url((data[0] & 4) ? QStringLiteral("http://h/f.smi") : QStringLiteral("http://h/f.srt"));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QByteArray cleaned = SFSubtitleParserService::cleanBig5(bytes);
    FuzzSupport::check(cleaned.size() <= bytes.size(), "cleaning only removes bytes");
    FuzzSupport::check(SFSubtitleParserService::cleanBig5(cleaned) == cleaned,
                       "cleaned bytes stay as they are");

    FuzzSupport::checkTracks(SFSubtitleParserService::tracksFromData(bytes, url, hint));
    return 0;
}
