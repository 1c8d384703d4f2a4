#pragma once

#include <QStringView>
#include <optional>

// Reads the number at the start of a text the way subtitle files are read: leading white space
// and a sign are skipped, reading stops at the first character that cannot continue the number.
namespace SFLeadingNumber {

// The leading decimal integer; 0 when the text starts with none, nullopt when it does not fit
// in 32 bits.
std::optional<qint32> integer(QStringView text);

// The leading decimal number (digits, fraction, exponent); 0 when the text starts with none or
// when it lies beyond the range of a double.
double real(QStringView text);

} // namespace SFLeadingNumber
