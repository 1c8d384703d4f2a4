#include "subtitle/SFCharsetDecoder.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>
#include <uchardet/uchardet.h>

namespace SFCharsetDecoder {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *kNativeUtf16 = "UTF-16LE";
#else
constexpr const char *kNativeUtf16 = "UTF-16BE";
#endif

// Opening a converter makes glibc load the encoding's module, and closing the last one unloads
// it again, which costs more than converting a subtitle file. Each thread keeps the converters
// it opened (a handful: the names come from the language hints and the detector's fixed list)
// and resets one before each use.
class Converters {
public:
    Converters() = default;
    Converters(const Converters &) = delete;
    Converters &operator=(const Converters &) = delete;
    ~Converters()
    {
        for (const auto &[name, handle] : m_open)
            iconv_close(handle);
    }

    // An open converter to the native UTF-16 in its initial state, or none for an unknown name.
    std::optional<iconv_t> from(const char *encoding)
    {
        if (const auto kept = m_open.find(encoding); kept != m_open.end()) {
            iconv(kept->second, nullptr, nullptr, nullptr, nullptr);
            return kept->second;
        }
        const iconv_t handle = iconv_open(kNativeUtf16, encoding);
        if (handle == iconv_t(-1))
            return std::nullopt;
        m_open.emplace(encoding, handle);
        return handle;
    }

private:
    std::map<std::string, iconv_t, std::less<>> m_open;
};

thread_local Converters converters;

// The code point that starts at `at` in valid UTF-8, and its length in bytes.
std::pair<char32_t, qsizetype> codePointAt(QByteArrayView utf8, qsizetype at)
{
    const uchar lead = uchar(utf8[at]);
    const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (uchar(utf8[at + i]) & 0x3F);
    return {codePoint, length};
}

} // namespace

std::optional<QString> decode(const QByteArray &bytes, const char *encoding)
{
    const std::optional<iconv_t> converter = converters.from(encoding);
    if (!converter)
        return std::nullopt;
    QString text(bytes.size() + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    qsizetype written = 0;
    const auto convert = [&](char **input, size_t *inputLeft) {
        for (;;) {
            char *out = reinterpret_cast<char *>(text.data() + written);
            size_t outLeft = size_t(text.size() - written) * sizeof(QChar);
            const size_t result = iconv(*converter, input, inputLeft, &out, &outLeft);
            written = text.size() - qsizetype(outLeft / sizeof(QChar));
            if (result != size_t(-1))
                return true;
            if (errno != E2BIG)
                return false; // EILSEQ: an invalid sequence; EINVAL: one cut off at the end
            text.resize(2 * text.size());
        }
    };
    if (!convert(&in, &inLeft) || !convert(nullptr, nullptr))
        return std::nullopt;
    text.truncate(written);
    return text;
}

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isAscii(QByteArrayView bytes)
{
    for (char byte : bytes) {
        if (uchar(byte) >= 0x80)
            return false;
    }
    return true;
}

QByteArrayView trimmedUtf8(QByteArrayView utf8)
{
    qsizetype begin = 0;
    while (begin < utf8.size()) {
        const auto [codePoint, length] = codePointAt(utf8, begin);
        if (!QChar::isSpace(codePoint))
            break;
        begin += length;
    }
    qsizetype end = utf8.size();
    while (end > begin) {
        qsizetype last = end - 1;
        while ((uchar(utf8[last]) & 0xC0) == 0x80) // a continuation byte
            --last;
        if (!QChar::isSpace(codePointAt(utf8, last).first))
            break;
        end = last;
    }
    return utf8.sliced(begin, end - begin);
}

QByteArray detect(const QByteArray &bytes)
{
    uchardet_t detector = uchardet_new();
    QByteArray charset;
    if (uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        charset = uchardet_get_charset(detector);
    }
    uchardet_delete(detector);
    return charset;
}

} // namespace SFCharsetDecoder
