/*
 * Routes SIGTERM, SIGINT and SIGHUP through a socket pair into the event loop. The handler writes
 * the signal number as one byte. A QSocketNotifier on the other end runs readSignal on the main
 * thread, which emits terminationRequested; that signal is queued to QCoreApplication::quit.
 */
#include "app/TerminationSignalWatcher.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Global, because the static signal handler has no object to reach.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
} // namespace

TerminationSignalWatcher::TerminationSignalWatcher(QObject *parent) : QObject(parent)
{
    // When this fails, no handler is installed and the destructor does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        qCWarning(lcApp) << "TerminationSignalWatcher: no socket pair; signals end the process at once";
        return;
    }
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    // Both ends are non-blocking: the handler's write never stalls, and readSignal's loop ends
    // once the socket is drained.
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalWatcher::readSignal);
    connect(this, &TerminationSignalWatcher::terminationRequested, QCoreApplication::instance(),
            &QCoreApplication::quit, Qt::QueuedConnection);

    struct sigaction action = {};
    action.sa_handler = &TerminationSignalWatcher::handleSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind ends the process at once, should the quit hang.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignalWatcher::~TerminationSignalWatcher()
{
    if (!m_notifier)
        return;
    // Default actions are restored before the descriptors close, so no handler can write to a
    // closed one.
    for (int signalNumber : kSignals)
        ::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignalWatcher::handleSignal(int signalNumber)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    // The three signal numbers each fit in one byte.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const ssize_t written = ::write(g_pipe[0], &byte, 1); // async-signal-safe
    Q_UNUSED(written)
    errno = savedErrno;
}

void TerminationSignalWatcher::readSignal()
{
    unsigned char byte = 0;
    // Drains every pending byte, so two signals before one read give two emits.
    while (::read(g_pipe[1], &byte, 1) == 1) {
        qCInfo(lcApp) << "TerminationSignalWatcher: quitting on signal" << int(byte);
        emit terminationRequested(byte);
    }
}
