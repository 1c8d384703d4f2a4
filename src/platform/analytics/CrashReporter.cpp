/*
 * Installs the process-wide fatal-signal handler pointed at the report directory, then uploads the
 * reports earlier runs left there. start runs installHandlers and then sendPendingReports; that
 * first drops all but the newest reports, then sendNext posts them oldest first. Each later step
 * runs from the previous post's completion callback, so only one upload is ever in flight.
 * m_sending keeps a second chain from starting while one runs, and each chain ends with one
 * sendingFinished.
 */
#include "platform/analytics/CrashReporter.h"

#include "platform/analytics/CollectorPost.h"
#include "platform/analytics/FatalSignalHandler.h"
#include "platform/analytics/StateDirectory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// The handler cannot format text, so the "name version (build)" line is built here before any
// crash, e.g. "App 1.2 (345)".
QByteArray versionText()
{
    const Bundle &bundle = Bundle::mainBundle();
    return (bundle.objectForInfoDictionaryKey("CFBundleName").toString() + u' '
            + bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString()
            + QStringLiteral(" (") + bundle.objectForInfoDictionaryKey("CFBundleVersion").toString()
            + u')')
        .toUtf8();
}
} // namespace

CrashReporter::CrashReporter(const QString &reportDirectory, QObject *parent)
    : QObject(parent),
      m_directory(reportDirectory.isEmpty() ? defaultReportDirectory() : reportDirectory)
{
}

CrashReporter &CrashReporter::sharedReporter()
{
    // Allocated once and never deleted, so no destructor runs during static teardown.
    static CrashReporter *reporter = new CrashReporter();
    return *reporter;
}

QString CrashReporter::defaultReportDirectory()
{
    return StateDirectory::path() + QStringLiteral("/crashes");
}

void CrashReporter::start(const QString &apiKey)
{
    installHandlers();
    sendPendingReports(apiKey);
}

void CrashReporter::installHandlers()
{
    // The parent is created before the report directory itself.
    PrivateFiles::makeDirectory(QFileInfo(m_directory).absolutePath());
    PrivateFiles::makeDirectory(m_directory);
    // encodeName gives the local 8-bit form the handler passes to open(). A refused path leaves
    // the handlers uninstalled, but start still sends earlier reports.
    if (!FatalSignalHandler::install(QFile::encodeName(QDir(m_directory).absolutePath()),
                                     versionText()))
        qCWarning(lcAnalytics) << "crash reporter: report directory path too long";
}

QStringList CrashReporter::pendingReports() const
{
    QStringList paths;
    const QDir dir(m_directory);
    // Names start with the crash time, so name order is age order.
    for (const QString &name : dir.entryList({QStringLiteral("*.crash")}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

void CrashReporter::sendPendingReports(const QString &apiKey)
{
    // A call made while a chain is running returns at once and emits nothing of its own.
    if (m_sending)
        return;
    dropOldReports();
    sendNext(pendingReports(), apiKey);
}

void CrashReporter::dropOldReports()
{
    const QStringList reports = pendingReports();
    // With 23 reports and a limit of 20, i runs from 0 to 2, removing the three oldest.
    for (qsizetype i = 0; i + kMaxKeptReports < reports.size(); ++i)
        QFile::remove(reports.at(i));
}

void CrashReporter::sendNext(QStringList remaining, const QString &apiKey)
{
    // The collector is read again for each report, so a changed setting applies to the rest of the
    // chain.
    const QUrl collector(Settings::sharedSettings().value(SettingKey::CrashCollectorUrl));
    QFile report(remaining.isEmpty() ? QString() : remaining.first());
    // Any of these ends the chain: nothing left, no key, an unusable URL, or a report that cannot
    // be opened. An unreadable report also stops those queued behind it.
    if (remaining.isEmpty() || apiKey.isEmpty() || !collector.isValid()
        || collector.scheme().isEmpty() || !report.open(QIODevice::ReadOnly)) {
        m_sending = false;
        emit sendingFinished();
        return;
    }
    UrlRequest request;
    request.url = collector;
    request.httpMethod = "POST";
    request.httpBody = report.readAll();
    request.headers = {{"Content-Type", "text/plain; charset=utf-8"},
                       {kApiKeyHeader, apiKey.toUtf8()}};
    // Set before the post, so calls made while it runs return early.
    m_sending = true;
    CollectorPost::send(
        request,
        [this, remaining, apiKey](bool delivered) mutable {
            if (!delivered) {
                m_sending = false;
                emit sendingFinished();
                return;
            }
            const QString path = remaining.takeFirst();
            QFile::remove(path);
            emit reportDelivered(path);
            sendNext(remaining, apiKey);
        },
        this);
}
