#pragma once

#include <QString>

// The one URL-text encoder of the service client: applied to a whole URL, so it keeps the
// characters a URL is built from and escapes everything else.
namespace UrlEncoder {
// ASCII letters, digits and , - . / : ; _ & = ? pass unchanged; every other character becomes
// "%" and two lowercase hex digits per UTF-8 byte (space %20, percent %25, plus %2b).
// A null string (absent input) gives a null string.
QString encode(const QString &text);
} // namespace UrlEncoder
