/*
 * Runs the demo service as a child process and learns its address. start finds the program and
 * launches it on port 0, with a settings file and a request log in its own temporary directory. It
 * then reads standard output until a "listening on" line gives the base URL. The destructor stops
 * the child, and a parent-death signal set in the child stops it if this process ends first.
 */
#include "app/DemoServiceProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int kStartTimeoutMs = 15000;
const auto kListening = QByteArrayLiteral("listening on ");
} // namespace

DemoServiceProcess::~DemoServiceProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Sends SIGTERM, waits up to 3 s, then kills the child and waits 1 s more for its exit.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

QString DemoServiceProcess::programPath()
{
    const QString here = QCoreApplication::applicationDirPath();
    // The installed location is tried first, then the build tree; canonicalFilePath resolves links
    // and the "..".
    for (const QString &candidate : {here + QStringLiteral("/" BRANTELL_INSTALLED_DEMO_SERVICE),
                                     here + QStringLiteral("/../tools/demo-service/demo-service")}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

bool DemoServiceProcess::start(QString *error)
{
    const QString program = programPath();
    if (program.isEmpty()) {
        *error = QStringLiteral("the demo service is not installed (package brantell-demo)");
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("cannot make a temporary directory: %1").arg(m_dir.errorString());
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before exec, so the kernel sends it SIGTERM when its parent goes away.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--client-config"),
                              settingsPath(), QStringLiteral("--request-log"), requestLogPath()});
    // Before the window exists, so waiting here holds nothing up that a person could see.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray output;
    // Output can arrive in pieces, so it is gathered until a whole marker line is in; each wait is
    // capped by what remains of the 15 s.
    while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        output += m_process.readAllStandardOutput();
        const qsizetype at = output.indexOf(kListening);
        const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
        // A newline after the marker is required: "listening on  X \n" gives "X" after trimming;
        // with no newline yet, end is -1 and reading goes on.
        if (end > at) {
            m_baseUrl = QString::fromUtf8(output.mid(at + kListening.size(), end - at - kListening.size())).trimmed();
            // Whatever it prints later is not needed, but must not fill the pipe.
            QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                             [this] { m_process.readAllStandardOutput(); });
            return true;
        }
    }
    *error = m_process.state() == QProcess::NotRunning
                 ? QStringLiteral("the demo service %1 did not start: %2").arg(program, m_process.errorString())
                 : QStringLiteral("the demo service %1 did not answer in time").arg(program);
    return false;
}
