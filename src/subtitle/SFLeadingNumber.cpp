/*
 * Reads the leading integer or real number of a text, skipping white space and one sign first.
 * integer adds up digits in 64 bits and gives up once the magnitude passes 2^31. real first finds
 * how far the digits, fraction and exponent run. It tries shortDecimal's single division for short
 * plain forms and otherwise hands an ASCII copy to std::from_chars. Both stop at the first
 * character that cannot continue the number.
 */
#include "subtitle/SFLeadingNumber.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>

namespace SFLeadingNumber {
namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Sets *negative true only when a '-' follows the white space, and takes at most one sign, so
// "+-5" returns index 1, which points at '-'.
qsizetype skipSpaceAndSign(QStringView text, bool *negative)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    *negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        *negative = text[i] == QLatin1Char('-');
        ++i;
    }
    return i;
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// Digits with an optional fraction and no more than 15 digits in all, as times are written:
// their integer is exact in a double and so is a power of ten up to 10^15, so one division
// rounds as correctly as a full decimal reader does, at a fraction of its cost. None for any
// other form.
std::optional<double> shortDecimal(QStringView number)
{
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr qsizetype kMaximumDigits = 15;
    qint64 digits = 0;
    qsizetype digitCount = 0;
    qsizetype fractionDigits = -1; // no point yet
    for (const QChar c : number) {
        // Only the first point starts the fraction; a second point fails the isDigit check below
        // and rejects the form.
        if (c == QLatin1Char('.') && fractionDigits < 0) {
            fractionDigits = 0;
            continue;
        }
        if (!isDigit(c) || ++digitCount > kMaximumDigits)
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - '0');
        if (fractionDigits >= 0)
            ++fractionDigits;
    }
    // A point with no digits after it, as in "12.", also falls through to the full reader.
    if (digitCount == 0 || fractionDigits == 0)
        return std::nullopt;
    // For "12.345": digits is 12345 and fractionDigits is 3, so 12345 / 1e3 = 12.345; without a
    // point fractionDigits stays -1, and the max makes the divisor 1e0.
    return double(digits) / kPowersOfTen[std::max<qsizetype>(fractionDigits, 0)];
}

} // namespace

std::optional<qint32> integer(QStringView text)
{
    bool negative;
    qsizetype i = skipSpaceAndSign(text, &negative);
    qint64 value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // 2^31 itself passes so that "-2147483648" still reaches qint32's minimum; a positive 2^31
        // is caught after the sign is applied.
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

double real(QStringView text)
{
    bool negative;
    const qsizetype begin = skipSpaceAndSign(text, &negative);
    qsizetype end = skipDigits(text, begin);
    if (end < text.size() && text[end] == QLatin1Char('.'))
        end = skipDigits(text, end + 1);
    // A bare sign, or a lone point with no digits around it, reads as 0.
    if (end == begin || (end == begin + 1 && text[begin] == QLatin1Char('.')))
        return 0;
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        qsizetype exp = end + 1;
        if (exp < text.size() && (text[exp] == QLatin1Char('+') || text[exp] == QLatin1Char('-')))
            ++exp;
        const qsizetype expEnd = skipDigits(text, exp);
        // An 'e' with no digits after it is not part of the number: "1.5e" and "1.5e+" read as
        // 1.5.
        if (expEnd > exp)
            end = expEnd;
    }
    // Exponent forms such as "1e3" and numbers of more than 15 digits fail shortDecimal and go to
    // from_chars below.
    if (const std::optional<double> value = shortDecimal(text.sliced(begin, end - begin)))
        return negative ? -*value : *value;
    QVarLengthArray<char, 64> ascii(end - begin);
    for (qsizetype i = begin; i < end; ++i)
        ascii[i - begin] = char(text[i].unicode());
    double value = 0;
    const auto [ptr, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A value beyond the range of a double, such as "1e400", makes from_chars report
    // result_out_of_range and so reads as 0.
    if (error != std::errc())
        return 0;
    return negative ? -value : value;
}

} // namespace SFLeadingNumber
