#include "platform/net/UrlEncoder.h"

namespace UrlEncoder {

namespace {
bool passesUnchanged(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case ',': case '-': case '.': case '/': case ':': case ';': case '_': case '&': case '=':
    case '?':
        return true;
    default:
        return false;
    }
}
} // namespace

QString encode(const QString &text)
{
    if (text.isNull())
        return QString();
    static const char hex[] = "0123456789abcdef";
    // Non-ASCII text goes out as its UTF-8 bytes, so no character is lost on the way.
    const QByteArray bytes = text.toUtf8();
    QString out = QStringLiteral(""); // empty in, empty (not absent) out
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (passesUnchanged(c)) {
            out.append(QLatin1Char(c));
        } else {
            const auto b = static_cast<unsigned char>(c);
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xf]));
        }
    }
    return out;
}

} // namespace UrlEncoder
