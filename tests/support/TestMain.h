#pragma once

#include "platform/foundation/ProcessLocale.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>

// QTEST_MAIN as the application starts: the numeric locale goes back to "C" right after the
// application object exists. When BRANTELL_TEST_LOCALE names a locale, the run refuses to go
// on unless the C library really took it (a locale that is not generated falls back to "C"
// silently, and the run would prove nothing).
namespace TestMain {
inline void checkRequestedLocale()
{
    const QByteArray wanted = qgetenv("BRANTELL_TEST_LOCALE");
    if (wanted.isEmpty() || ProcessLocale::characterType() == wanted)
        return;
    std::fprintf(stderr, "locale %s is not available (LC_CTYPE is %s); scripts/setup.sh generates it\n",
                 wanted.constData(), ProcessLocale::characterType().constData());
    std::exit(1);
}
} // namespace TestMain

#define BRANTELL_TEST_MAIN(TestObject)                                                            \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP() TestMain::checkRequestedLocale();            \
                       ProcessLocale::useCNumbers();)
