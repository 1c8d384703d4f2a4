#include "subtitle/SFCharsetDecoder.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <uchardet/uchardet.h>

namespace SFCharsetDecoder {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *kNativeUtf16 = "UTF-16LE";
#else
constexpr const char *kNativeUtf16 = "UTF-16BE";
#endif

struct Iconv {
    explicit Iconv(const char *from) : handle(iconv_open(kNativeUtf16, from)) {}
    ~Iconv()
    {
        if (isOpen())
            iconv_close(handle);
    }
    bool isOpen() const { return handle != iconv_t(-1); }
    iconv_t handle;
};

} // namespace

std::optional<QString> decode(const QByteArray &bytes, const char *encoding)
{
    Iconv converter(encoding);
    if (!converter.isOpen())
        return std::nullopt;
    QString text(bytes.size() + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    qsizetype written = 0;
    const auto convert = [&](char **input, size_t *inputLeft) {
        for (;;) {
            char *out = reinterpret_cast<char *>(text.data() + written);
            size_t outLeft = size_t(text.size() - written) * sizeof(QChar);
            const size_t result = iconv(converter.handle, input, inputLeft, &out, &outLeft);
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
