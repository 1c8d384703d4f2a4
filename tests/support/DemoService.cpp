/*
 * Starts the demo service as a child process on port 0, with its request log and client
 * configuration inside a temporary directory of its own, then reads the child's standard output
 * until a "listening on" line gives the base URL. Every later call depends on that URL: admin and
 * raw requests go over a blocking socket to its host and port, and requests() reads back the
 * JSON-lines log the service writes. The constructor does all the starting; the destructor stops
 * the process, first with SIGTERM and then by force.
 */
#include "support/DemoService.h"

#include "platform/foundation/Settings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>

namespace {
// Bounds connecting and, separately, reading the whole answer in rawRequest.
constexpr int kAdminTimeoutMs = 10000;
// Used twice in the destructor, so stopping can take up to twice this long.
constexpr int kStopTimeoutMs = 5000;
// The prefix of the stdout line that announces the bound address; the rest of that line becomes
// the base URL.
const QByteArray kListening = "listening on ";
} // namespace

DemoService::DemoService(const QStringList &extraArguments, int startTimeoutMs)
{
    // m_dir is built before this body runs; without it there is nowhere for the log and
    // configuration, so nothing starts and isRunning() stays false because m_baseUrl stays empty.
    if (!m_dir.isValid())
        m_error = QStringLiteral("cannot create a temporary directory");
    else
        start(extraArguments, startTimeoutMs);
}

DemoService::~DemoService()
{
    // Nothing to stop when no process was started or it has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first; only a process still alive after kStopTimeoutMs is killed and waited for
    // again.
    m_process.terminate();
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
}

QString DemoService::programPath()
{
    // When set and non-empty, this replaces the path compiled in as BRANTELL_DEMO_SERVICE_PATH.
    const QString binaryDir = qEnvironmentVariable("BRANTELL_BINARY_DIR");
    return binaryDir.isEmpty() ? QStringLiteral(BRANTELL_DEMO_SERVICE_PATH)
                               : binaryDir + QStringLiteral("/tools/demo-service/demo-service");
}

bool DemoService::start(const QStringList &extraArguments, int timeoutMs)
{
    // Port 0 leaves the choice of port to the service, which reports the address it bound in its
    // listening line.
    QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--request-log"), requestLogPath(),
                             QStringLiteral("--client-config"), clientConfigPath()};
    const QString assets = qEnvironmentVariable("BRANTELL_ASSETS_DIR");
    if (!assets.isEmpty())
        arguments << QStringLiteral("--media") << assets + QStringLiteral("/media");
    arguments << extraArguments;
    // Standard error goes straight to the test's output, while standard output stays readable here
    // for the listening line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies (a crash, a sanitizer report) takes its service with it; a service left
    // behind keeps the test's output open and ctest waits for it until the timeout.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(programPath(), arguments);
    // timeoutMs bounds the start and then, separately, the wait for the listening line, so the
    // total can reach twice it.
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(programPath(), m_process.errorString());
        return false;
    }
    return waitForListening(timeoutMs);
}

bool DemoService::waitForListening(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Buffered lines are drained before the exit check, so a service that printed its address
        // and then exited still yields a base URL.
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(kListening)) {
                m_baseUrl = QUrl(QString::fromLatin1(line.mid(kListening.size())));
                return true;
            }
        }
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("demo-service exited with code %1").arg(m_process.exitCode());
            return false;
        }
        // Clamped to at least 1 ms; the loop condition, not this wait, decides when the deadline
        // has passed.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    m_error = QStringLiteral("demo-service did not listen within %1 ms").arg(timeoutMs);
    return false;
}

bool DemoService::isRunning() const
{
    // A URL shows the service announced itself; the state check catches a service that has exited
    // since then.
    return m_baseUrl.isValid() && m_process.state() == QProcess::Running;
}

QUrl DemoService::url(const QString &pathAndQuery) const
{
    return QUrl(m_baseUrl.toString() + pathAndQuery);
}

QString DemoService::clientConfigPath() const
{
    return m_dir.filePath(QStringLiteral("client.ini"));
}

QString DemoService::requestLogPath() const
{
    return m_dir.filePath(QStringLiteral("requests.jsonl"));
}

QString DemoService::setting(const char *key) const
{
    // Opens the file afresh on each call; a missing key gives an empty string.
    return QSettings(clientConfigPath(), QSettings::IniFormat).value(QLatin1String(key)).toString();
}

QList<QJsonObject> DemoService::requests() const
{
    // An empty prefix, which every path starts with, keeps all entries.
    return requests(QString());
}

QList<QJsonObject> DemoService::requests(const QString &pathPrefix) const
{
    QList<QJsonObject> entries;
    QFile file(requestLogPath());
    // A log that cannot be opened reads as no requests.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        // One JSON object per line; a line that does not parse gives an empty object, whose
        // missing path reads as an empty string.
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        if (entry.value(QLatin1String("path")).toString().startsWith(pathPrefix))
            entries.append(entry);
    }
    return entries;
}

bool DemoService::setFault(const Fault &fault)
{
    QJsonObject object{{QStringLiteral("path"), fault.path},
                       {QStringLiteral("status"), fault.status},
                       {QStringLiteral("delayMs"), fault.delayMs},
                       {QStringLiteral("drop"), fault.drop},
                       {QStringLiteral("truncate"), fault.truncate},
                       {QStringLiteral("times"), fault.times},
                       {QStringLiteral("reset"), fault.reset},
                       {QStringLiteral("stall"), fault.stall},
                       {QStringLiteral("bodyBytes"), fault.bodyBytes},
                       {QStringLiteral("redirect"), fault.redirect}};
    // The body key is sent only for a replacing fault.
    if (fault.replaceBody)
        object.insert(QStringLiteral("body"), QString::fromUtf8(fault.body));
    // Each admin call succeeds only on its one expected status: 201 here, 204 for clearing, 200
    // for the PUTs; the 0 of a failed exchange never counts.
    return admin("POST", QStringLiteral("faults"), QJsonDocument(object).toJson()) == 201;
}

bool DemoService::clearFaults()
{
    return admin("DELETE", QStringLiteral("faults")) == 204;
}

bool DemoService::setLaunchMessage(const QJsonObject &answer)
{
    return admin("PUT", QStringLiteral("launch-message"), QJsonDocument(answer).toJson()) == 200;
}

bool DemoService::setStoreVersion(const QString &version)
{
    const QJsonObject body{{QStringLiteral("version"), version}};
    return admin("PUT", QStringLiteral("store-version"), QJsonDocument(body).toJson()) == 200;
}

int DemoService::admin(const QByteArray &method, const QString &path, const QByteArray &jsonBody,
                       QByteArray *answerBody) const
{
    return rawRequest(method, "/__admin/" + path.toUtf8(), jsonBody, answerBody);
}

int DemoService::rawRequest(const QByteArray &method, const QByteArray &target,
                            const QByteArray &body, QByteArray *answerBody) const
{
    // A plain blocking exchange keeps the caller's event loop out of it.
    QTcpSocket socket;
    socket.connectToHost(m_baseUrl.host(), quint16(m_baseUrl.port()));
    if (!socket.waitForConnected(kAdminTimeoutMs))
        return 0;
    // Connection: close makes the service end the connection after answering, and that close is
    // what ends the read loop below.
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + m_baseUrl.authority().toLatin1()
                 + "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    const QDeadlineTimer deadline(kAdminTimeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        answer += socket.readAll();
    }
    answer += socket.readAll();
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    if (!answer.startsWith("HTTP/1.1 ") || headerEnd < 0)
        return 0;
    if (answerBody)
        *answerBody = answer.mid(headerEnd + 4);
    // The status is the three characters after "HTTP/1.1 ": for "HTTP/1.1 201 Created", mid(9, 3)
    // is "201".
    return answer.mid(9, 3).toInt();
}

QString DemoService::demoSessionId() const
{
    const QString target = QStringLiteral("/login.php?appId=4&siteId=46&auth-token=%1&deviceId=test")
                               .arg(setting(SettingKey::AccessToken));
    QByteArray answer;
    if (rawRequest("POST", target.toUtf8(), "user=demo&pass=demo", &answer) != 200)
        return {};
    // An answer that is not JSON or has no session-id gives an empty string, the same result as a
    // failed request.
    return QJsonDocument::fromJson(answer).object().value(QLatin1String("session-id")).toString();
}
