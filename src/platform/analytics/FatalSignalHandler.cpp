#include "platform/analytics/FatalSignalHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 128;
constexpr std::size_t kPathCapacity = 4096;

char g_directory[kPathCapacity];
char g_version[256];
// The thread writing the report (0: none). Lock-free, so the handler may use it.
std::atomic<long> g_reportingThread{0};
static_assert(std::atomic<long>::is_always_lock_free);
// Room to run the handler when the crash was a stack overflow. Only the installing (main)
// thread has it: other threads (the thread pool's, the player's) are not ours to set up, so a
// stack overflow there ends the process without a report. Their other crashes are reported.
char g_alternateStack[64 * 1024];

std::size_t length(const char *s)
{
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Appends s to buf (capacity cap, always terminated); returns the new length.
std::size_t append(char *buf, std::size_t used, std::size_t cap, const char *s)
{
    while (*s && used + 1 < cap)
        buf[used++] = *s++;
    buf[used] = '\0';
    return used;
}

std::size_t appendNumber(char *buf, std::size_t used, std::size_t cap, std::uint64_t value)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char text[24];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    return append(buf, used, cap, text);
}

void writeText(int fd, const char *s)
{
    std::size_t left = length(s);
    while (left > 0) {
        const ssize_t written = ::write(fd, s, left);
        if (written <= 0)
            return;
        s += written;
        left -= std::size_t(written);
    }
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "?";
    }
}

void writeReport(int sig)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[kPathCapacity + 64];
    std::size_t n = append(path, 0, sizeof path, g_directory);
    n = append(path, n, sizeof path, "/");
    n = appendNumber(path, n, sizeof path, std::uint64_t(now.tv_sec));
    n = append(path, n, sizeof path, "-");
    n = appendNumber(path, n, sizeof path, std::uint64_t(getpid()));
    char finalPath[sizeof path];
    append(finalPath, append(finalPath, 0, sizeof finalPath, path), sizeof finalPath, ".crash");
    append(path, n, sizeof path, ".tmp"); // a report is pending only once it is complete

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[128];
    std::size_t m = append(line, 0, sizeof line, "signal: ");
    m = appendNumber(line, m, sizeof line, std::uint64_t(sig));
    m = append(line, m, sizeof line, " ");
    m = append(line, m, sizeof line, signalName(sig));
    m = append(line, m, sizeof line, "\ntime: ");
    m = appendNumber(line, m, sizeof line, std::uint64_t(now.tv_sec));
    m = append(line, m, sizeof line, "\npid: ");
    m = appendNumber(line, m, sizeof line, std::uint64_t(getpid()));
    append(line, m, sizeof line, "\n");
    writeText(fd, line);
    writeText(fd, g_version);
    writeText(fd, "backtrace:\n");
    void *frames[kMaxFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), fd);
    ::close(fd);
    ::rename(path, finalPath);
}

// Another thread is writing the report: give it time to finish before this thread's default
// action ends the process.
void waitForReport()
{
    timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < 500; ++i)
        nanosleep(&pause, nullptr);
}

void onFatalSignal(int sig)
{
    const int savedErrno = errno;
    const long self = long(syscall(SYS_gettid));
    long expected = 0;
    // Only the first crashing thread writes; a fault inside the handler itself must not loop.
    if (g_reportingThread.compare_exchange_strong(expected, self))
        writeReport(sig);
    else if (expected != self)
        waitForReport();
    std::signal(sig, SIG_DFL);
    errno = savedErrno;
    raise(sig); // delivered with the default action once this handler returns
}
} // namespace

namespace FatalSignalHandler {

bool install(const QByteArray &directory, const QByteArray &version)
{
    if (std::size_t(directory.size()) >= kPathCapacity)
        return false;
    append(g_directory, 0, sizeof g_directory, directory.constData());
    std::size_t n = append(g_version, 0, sizeof g_version, "version: ");
    n = append(g_version, n, sizeof g_version, version.constData());
    append(g_version, n, sizeof g_version, "\n");

    // backtrace() loads its unwinder on first use, which is not safe inside a handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        sigaction(sig, &action, nullptr);
    return true;
}

} // namespace FatalSignalHandler
