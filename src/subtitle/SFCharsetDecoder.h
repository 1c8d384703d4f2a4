#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Strict byte-to-text decoding: an attempt fails on any byte sequence that is not valid in the
// encoding, instead of replacing it.
namespace SFCharsetDecoder {

// Decodes with the iconv encoding of that name; none when the bytes are not valid in it or
// when iconv does not know the name.
std::optional<QString> decode(const QByteArray &bytes, const char *encoding);

std::optional<QString> decodeUtf8(QByteArrayView bytes);

bool isAscii(QByteArrayView bytes);

// Valid UTF-8 without the white space at both ends, as QString::trimmed() takes it off.
QByteArrayView trimmedUtf8(QByteArrayView utf8);

// The charset uchardet detects for the bytes, by its IANA name; empty when it detects none.
QByteArray detect(const QByteArray &bytes);

} // namespace SFCharsetDecoder
