/*
 * Helpers for reading loosely typed JSON answers. parseObject is the gate every parser goes
 * through; textForm and textOrEmpty turn any value into text. intValue reads integers from
 * numbers, text or booleans with clamping, and two text helpers trim line breaks and capitalise
 * words.
 */
#include "model/JsonText.h"

#include "platform/foundation/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace JsonText {

std::optional<QJsonObject> parseObject(const QByteArray &body, const char *who)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A syntax error and a root that is not an object both log with the caller's name and give
    // nullopt, so callers handle them the same way.
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcModel) << who << "parse error:" << error.errorString() << "at"
                              << error.offset;
        return std::nullopt;
    }
    if (!document.isObject()) {
        qCWarning(lcModel) << who << "answer is not an object";
        return std::nullopt;
    }
    return document.object();
}

namespace {
QString numberText(const QJsonValue &value)
{
    // The reader keeps integers that fit 64 bits exactly; only other numbers are doubles.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return QString::number(number.toLongLong());
    const double d = value.toDouble();
    // A whole double below 1e21 prints with no exponent or fraction, so 3.0 prints as "3" and 1e20
    // as a 1 with twenty zeros. Any other double uses the shortest round-trip form, so 0.5 prints
    // as "0.5".
    if (std::trunc(d) == d && std::fabs(d) < 1e21)
        return QString::number(d, 'f', 0);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // LF, VT, FF, CR, NEL and the Unicode line and paragraph separators count as breaks; spaces
    // and tabs do not.
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}
} // namespace

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Null:
        return QLatin1String(kNullText);
    case QJsonValue::Undefined:
        return QLatin1String(kMissingText);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString textOrEmpty(const QJsonValue &value)
{
    // Unlike textForm, null and missing values give an empty string, not their marker texts.
    return value.isNull() || value.isUndefined() ? QString() : textForm(value);
}

bool isOneOf(const QString &text, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers) {
        // Markers compare exactly, case included.
        if (text == QLatin1String(marker))
            return true;
    }
    return false;
}

qint32 intValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    // The magnitude stops at 2^31, so a long run of digits cannot overflow, and a minus sign can
    // still reach the qint32 minimum exactly.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    // Example: "  -12abc" gives -12, "99999999999" gives 2147483647, and "abc" or "" gives 0;
    // reading stops at the first non-digit.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - u'0'));
    const qint64 result = negative ? -magnitude : magnitude;
    return qint32(std::clamp<qint64>(result, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

qint32 intValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        // A double is truncated toward zero and clamped, so 3.9 gives 3, -3.9 gives -3 and 1e12
        // gives 2147483647.
        return qint32(std::clamp(std::trunc(value.toDouble()),
                                 double(std::numeric_limits<qint32>::min()),
                                 double(std::numeric_limits<qint32>::max())));
    case QJsonValue::String:
        return intValue(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    // Null, missing values, arrays and objects give 0.
    default:
        return 0;
    }
}

QString trimmingLineBreaks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only line breaks are trimmed, so "\n a \r\n" keeps " a ".
    while (begin < end && isLineBreak(text.at(begin)))
        ++begin;
    while (end > begin && isLineBreak(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString capitalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is read as one code point, so a letter outside the basic plane changes
        // case whole; a lone surrogate is handled as a single unit.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size()
                          && text.at(i + 1).isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const QString piece = text.mid(i, pair ? 2 : 1);
        i += piece.size();
        // Any whitespace starts a new word, so "hELLO wORLD" becomes "Hello World".
        if (QChar::isSpace(codePoint)) {
            result += piece;
            atWordStart = true;
        } else if (atWordStart) {
            // Title case is used because it differs from upper case for a few digraph letters.
            const char32_t title = QChar::toTitleCase(codePoint);
            result += title == codePoint ? piece : QString::fromUcs4(&title, 1);
            atWordStart = false;
        } else {
            result += piece.toLower();
        }
    }
    return result;
}

} // namespace JsonText
