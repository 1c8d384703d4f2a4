#include "subtitle/SFSubtitleParserService.h"

#include "platform/foundation/Log.h"
#include "platform/net/HttpGetOperation.h"
#include "subtitle/SFCharsetDecoder.h"
#include "subtitle/SFSamiParser.h"
#include "subtitle/SFSrtParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace {

using Work = std::function<void(QByteArray bytes)>;

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// Runs `done` on the main thread, later, if the context still lives then.
template<typename Result>
void deliver(const QPointer<QObject> &context, const std::function<void(Result)> &done,
             Result result)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, done, result = std::move(result)]() mutable {
            if (context)
                done(std::move(result));
        },
        Qt::QueuedConnection);
}

void logReadError(const QString &error)
{
    if (!error.isEmpty())
        qCDebug(lcSubtitle).noquote() << "erro" << Log::redact(error);
}

// Only a regular file: a device or a FIFO has no size to check and may never end.
QByteArray readLocalFile(const QString &path)
{
    const qint64 cap = SFSubtitleParserService::maximumFileSize();
    QFile file(path);
    QString error;
    QByteArray bytes;
    if (!QFileInfo(path).isFile())
        error = QStringLiteral("not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (bytes = file.read(cap + 1); bytes.size() > cap)
        error = QStringLiteral("file too large");
    if (!error.isEmpty())
        bytes.clear();
    logReadError(error);
    return bytes;
}

void fetchHttp(const QUrl &url, QObject *context, const Work &work)
{
    HttpGetOperationPtr operation = HttpGetOperation::create(url, RequestKind::Subtitle);
    // A requester that goes away takes its download with it.
    QObject::connect(context, &QObject::destroyed, operation.get(), &HttpGetOperation::cancel);
    auto toPool = [work](QByteArray bytes) {
        QThreadPool::globalInstance()->start([bytes = std::move(bytes), work]() mutable {
            work(std::move(bytes));
        });
    };
    // The operation keeps itself alive until it is over.
    operation->setCompletion(
        [operation, toPool](HttpGetOperation *, const QByteArray &body) { toPool(body); },
        [operation, toPool](HttpGetOperation *, const QString &error) {
            logReadError(error);
            toPool(QByteArray());
        });
    operation->start();
}

// Reads the URL's bytes and hands them to `work` on a pool thread (empty when unreadable).
void readInBackground(const QUrl &url, QObject *context, const Work &work)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        fetchHttp(url, context, work);
    } else if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        QThreadPool::globalInstance()->start([path, work] { work(readLocalFile(path)); });
    } else {
        logReadError(QStringLiteral("unsupported URL"));
        QThreadPool::globalInstance()->start([work] { work(QByteArray()); });
    }
}

} // namespace

qint64 SFSubtitleParserService::maximumFileSize()
{
    return RequestLimits::forKind(RequestKind::Subtitle).maxBodyBytes;
}

namespace {

const char *hintEncoding(const QString &languageHint)
{
    if (languageHint == QLatin1String("ar"))
        return "ISO-8859-6";
    if (languageHint == QLatin1String("cs"))
        return "ISO-8859-2";
    // Other hints start with ASCII, which the UTF-8 attempt before has already covered.
    return nullptr;
}

// True when the chain would decode the bytes as UTF-8; they are then cut to the text it gives,
// trimmed: without the byte-order mark, nor a second one the decoder drops, nor white space.
bool cutToUtf8Text(QByteArray &bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith(kUtf8Bom)) {
        text = text.sliced(kUtf8Bom.size());
        if (text.startsWith(kUtf8Bom))
            text = text.sliced(kUtf8Bom.size());
    }
    if (bytes.isEmpty() || !text.isValidUtf8())
        return false;
    text = SFCharsetDecoder::trimmedUtf8(text);
    const qsizetype start = text.data() - bytes.constData();
    bytes.truncate(start + text.size());
    bytes.remove(0, start);
    return true;
}

std::optional<SFSubtitleParserService::Content> decodeByteOrderMark(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom)) {
        if (auto text = SFCharsetDecoder::decodeUtf8(QByteArrayView(bytes).sliced(3)))
            return SFSubtitleParserService::Content{*text, QStringLiteral("UTF-8")};
    } else if (bytes.startsWith("\xFF\xFE")) {
        if (auto text = SFCharsetDecoder::decode(bytes.sliced(2), "UTF-16LE"))
            return SFSubtitleParserService::Content{*text, QStringLiteral("UTF-16LE")};
    } else if (bytes.startsWith("\xFE\xFF")) {
        if (auto text = SFCharsetDecoder::decode(bytes.sliced(2), "UTF-16BE"))
            return SFSubtitleParserService::Content{*text, QStringLiteral("UTF-16BE")};
    }
    return std::nullopt;
}

std::optional<SFSubtitleParserService::Content> decodeWith(const QByteArray &bytes,
                                                           const char *encoding)
{
    if (auto text = SFCharsetDecoder::decode(bytes, encoding))
        return SFSubtitleParserService::Content{*text, QString::fromLatin1(encoding)};
    return std::nullopt;
}

std::optional<SFSubtitleParserService::Content> decodeDetected(const QByteArray &bytes)
{
    const QByteArray detected = SFCharsetDecoder::detect(bytes);
    qCDebug(lcSubtitle).noquote() << "Will encode subtitle with:" << detected;
    if (detected.isEmpty())
        return std::nullopt;
    // uchardet names Korean EUC-KR or UHC; CP949 is the superset of both.
    const bool korean = detected.compare("EUC-KR", Qt::CaseInsensitive) == 0
        || detected.compare("UHC", Qt::CaseInsensitive) == 0;
    const QByteArray encoding = korean ? QByteArray("CP949") : detected;
    if (auto content = decodeWith(bytes, encoding.constData()))
        return content;
    // Charset names are case-insensitive; uchardet says "BIG5".
    if (detected.compare("Big5", Qt::CaseInsensitive) == 0)
        return decodeWith(SFSubtitleParserService::cleanBig5(bytes), encoding.constData());
    return std::nullopt;
}

} // namespace

void SFSubtitleParserService::subtitleTracksFromContentURL(const QUrl &url,
                                                           const QString &languageHint,
                                                           QObject *context, TracksHandler done)
{
    const QPointer<QObject> guard(context);
    readInBackground(url, context, [guard, done, url, languageHint](QByteArray bytes) {
        deliver(guard, done, tracksFromData(std::move(bytes), url, languageHint));
    });
}

void SFSubtitleParserService::subtitleContentFromURL(const QUrl &url,
                                                     const QString &languageHint,
                                                     QObject *context, ContentHandler done)
{
    const QPointer<QObject> guard(context);
    readInBackground(url, context, [guard, done, languageHint](QByteArray bytes) {
        deliver(guard, done, decodeSubtitleData(bytes, languageHint));
    });
}

std::unique_ptr<SFSubtitleParser> SFSubtitleParserService::createParserForURL(const QUrl &url)
{
    // The extension is read off the whole URL text, so anything after it (a query, a fragment)
    // makes it unknown.
    const QString path = url.toString();
    const QString fileName = path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QStringView extension = dot < 0 ? QStringView() : QStringView(fileName).sliced(dot + 1);
    if (extension.compare(QLatin1String("srt"), Qt::CaseInsensitive) == 0)
        return std::make_unique<SFSrtParser>();
    if (extension.compare(QLatin1String("smi"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("sami"), Qt::CaseInsensitive) == 0)
        return std::make_unique<SFSamiParser>();
    return nullptr;
}

std::optional<SFSubtitleParserService::Content>
SFSubtitleParserService::decodeSubtitleData(const QByteArray &bytes, const QString &languageHint)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (auto content = decodeByteOrderMark(bytes))
        return content;
    // Legacy encodings such as CP949 accept most UTF-8 byte pairs, so valid UTF-8 goes first.
    if (auto text = SFCharsetDecoder::decodeUtf8(bytes)) {
        return Content{*text, SFCharsetDecoder::isAscii(bytes) ? QStringLiteral("US-ASCII")
                                                               : QStringLiteral("UTF-8")};
    }
    if (const char *encoding = hintEncoding(languageHint)) {
        if (auto content = decodeWith(bytes, encoding))
            return content;
    }
    if (auto content = decodeWith(bytes, "CP949"))
        return content;
    if (auto content = decodeDetected(bytes))
        return content;
    qCDebug(lcSubtitle) << "Failed to encode subtitle";
    return std::nullopt;
}

SFSubtitleTrackList SFSubtitleParserService::tracksFromData(QByteArray bytes, const QUrl &url,
                                                            const QString &languageHint)
{
    // Text the chain would read as UTF-8 is parsed as it is: decoding a large file whole would
    // cost time and hold it twice.
    const bool utf8 = cutToUtf8Text(bytes);
    std::optional<Content> content;
    if (!utf8) {
        content = decodeSubtitleData(bytes, languageHint);
        bytes = QByteArray(); // a large file need not be held twice while it is parsed
        if (!content)
            return {};
    }
    const std::unique_ptr<SFSubtitleParser> parser = createParserForURL(url);
    if (!parser)
        return {};
    SFSubtitleTrackList tracks = utf8
        ? parser->tracksFromUtf8(std::move(bytes), languageHint)
        : parser->tracksFromContentString(std::move(content->text).trimmed(), languageHint);
    for (const auto &track : tracks)
        track->buildLookupIndex();
    return tracks;
}

QByteArray SFSubtitleParserService::cleanBig5(const QByteArray &bytes)
{
    if (bytes.isNull())
        return QByteArray();
    QByteArray out(bytes.size(), Qt::Uninitialized);
    qsizetype n = 0;
    bool expectTrail = false;
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if (!expectTrail) {
            if (byte > 128 && byte != 255) {
                out[n] = char(byte);
                expectTrail = true;
            } else if (byte < 128) {
                out[n++] = char(byte);
            }
        } else {
            if ((byte >= 64 && byte <= 126) || (byte >= 161 && byte <= 254)) {
                out[n + 1] = char(byte);
                n += 2;
            }
            expectTrail = false;
        }
    }
    out.truncate(n);
    return out;
}
