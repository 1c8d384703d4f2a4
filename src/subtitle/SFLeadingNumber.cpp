#include "subtitle/SFLeadingNumber.h"

#include <QVarLengthArray>
#include <charconv>

namespace SFLeadingNumber {
namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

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

} // namespace

std::optional<qint32> integer(QStringView text)
{
    bool negative;
    qsizetype i = skipSpaceAndSign(text, &negative);
    qint64 value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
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
    if (end == begin || (end == begin + 1 && text[begin] == QLatin1Char('.')))
        return 0;
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        qsizetype exp = end + 1;
        if (exp < text.size() && (text[exp] == QLatin1Char('+') || text[exp] == QLatin1Char('-')))
            ++exp;
        const qsizetype expEnd = skipDigits(text, exp);
        if (expEnd > exp)
            end = expEnd;
    }
    QVarLengthArray<char, 64> ascii(end - begin);
    for (qsizetype i = begin; i < end; ++i)
        ascii[i - begin] = char(text[i].unicode());
    double value = 0;
    const auto [ptr, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc())
        return 0;
    return negative ? -value : value;
}

} // namespace SFLeadingNumber
