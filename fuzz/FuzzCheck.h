#pragma once

#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

// Hostile input makes the code under test log a line per run; at millions of runs that is
// all the fuzzer would do.
inline void quietLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
}

inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace FuzzSupport
