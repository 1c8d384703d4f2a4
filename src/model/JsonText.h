#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <initializer_list>
#include <optional>

// How the parsers read the service's JSON: every value has a text form, and several fields
// compare that text against the markers the service uses for "nothing".
namespace JsonText {
inline constexpr auto kNullText = "<null>";    // text form of JSON null
inline constexpr auto kMissingText = "(null)"; // text form of a missing key

// The body is UTF-8. nullopt on a parse error or when the root is not an object; the reason is
// logged under `who`.
std::optional<QJsonObject> parseObject(const QByteArray &body, const char *who);

// A string is itself; a number its decimal text as sent (12 -> "12", 1.5 -> "1.5", no exponent
// for integers); true/false "1"/"0"; null "<null>"; missing "(null)"; arrays and objects their
// compact JSON.
QString textForm(const QJsonValue &value);
// As textForm, but null and missing give empty text.
QString textOrEmpty(const QJsonValue &value);
bool isOneOf(const QString &text, std::initializer_list<const char *> markers);

// The leading integer of a text (optional blanks and sign, then digits), clamped to 32 bits;
// 0 when there is none.
qint32 intValue(const QString &text);
// Numbers truncate toward zero, texts as above, true is 1; anything else 0.
qint32 intValue(const QJsonValue &value);

// Strips line-break characters (not blanks) from both ends.
QString trimmingLineBreaks(const QString &text);
// Each word (run of non-whitespace) gets its first letter in title case and the rest in lower
// case; whitespace is kept as it is.
QString capitalized(const QString &text);
} // namespace JsonText
