// Installs the crash reporter on the directory given as first argument, then dies the way the
// second argument says: "segv" (a write through a null pointer), "abort", "fpe" or "threads"
// (two threads writing through a null pointer at the same moment).
#include "platform/analytics/CrashReporter.h"

#include <QByteArray>
#include <barrier>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace {
// Not caught as undefined behaviour in a sanitizer build: the fault itself must happen.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void writeThroughNull()
{
    // The pointer itself is volatile, so the compiler cannot see the null and drop the store.
    volatile int *volatile p = nullptr;
    *p = 1;
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] int divideByZero()
{
    // Both operands unknown to the compiler, so a real division instruction runs.
    volatile int one = 1;
    volatile int zero = 0;
    return one / zero;
}
void crashTwoThreadsAtOnce()
{
    std::barrier start(2);
    auto crash = [&start] {
        start.arrive_and_wait();
        writeThroughNull();
    };
    std::thread a(crash), b(crash);
    a.join();
    b.join();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore); // a crash on purpose needs no core dump
    CrashReporter reporter(QString::fromLocal8Bit(argv[1]));
    reporter.installHandlers();
    const QByteArray how = argv[2];
    if (how == "segv")
        writeThroughNull();
    else if (how == "abort")
        std::abort();
    else if (how == "fpe")
        return divideByZero();
    else if (how == "threads")
        crashTwoThreadsAtOnce();
    return 3;
}
