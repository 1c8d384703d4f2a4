/*
 * Wraps setlocale: useCNumbers sets LC_NUMERIC to "C", and the other two only read category names.
 */
#include "platform/foundation/ProcessLocale.h"

#include <clocale>

void ProcessLocale::useCNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

QByteArray ProcessLocale::numeric()
{
    return QByteArray(std::setlocale(LC_NUMERIC, nullptr));
}

QByteArray ProcessLocale::characterType()
{
    return QByteArray(std::setlocale(LC_CTYPE, nullptr));
}
