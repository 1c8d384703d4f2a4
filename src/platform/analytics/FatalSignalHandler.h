#pragma once

#include <QByteArray>

// The part of crash reporting that runs inside a signal handler, so it only uses
// async-signal-safe calls: open/write/rename/close, backtrace_symbols_fd, raise. Everything it
// needs (directory, version text) is prepared when it is installed.
namespace FatalSignalHandler {
// Installs handlers for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL that write
// "<directory>/<unix time>-<pid>.crash" and then let the signal kill the process as usual.
// Paths longer than the handler's buffer are refused (returns false).
bool install(const QByteArray &directory, const QByteArray &version);
} // namespace FatalSignalHandler
