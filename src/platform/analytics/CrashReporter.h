#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Writes a report when the process dies of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL): the signal, the application version and a backtrace, as a text file
// "<unix time>-<pid>.crash" in the report directory, after which the signal takes its default
// course. The next start sends each pending report to the collector named by the deployment
// setting SettingKey::CrashCollectorUrl (POST, text/plain, the API key in the
// "X-API-Key" header, never in the URL) and deletes it once the collector answered
// 2xx. Reports wait for a later start while the collector is unreachable; only the newest
// kMaxKeptReports are kept.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxKeptReports = 20;
    static constexpr auto kApiKeyHeader = "X-API-Key";

    // An empty directory means defaultReportDirectory().
    explicit CrashReporter(const QString &reportDirectory = {}, QObject *parent = nullptr);

    static CrashReporter &sharedReporter();
    static QString defaultReportDirectory(); // <state dir>/crashes
    QString reportDirectory() const { return m_directory; }

    // Installs the handlers, then sends what earlier runs left behind.
    void start(const QString &apiKey);
    // The handlers are process-wide: the reporter installed last names the directory.
    void installHandlers();
    // Sends pending reports one after the other; stops at the first that is not accepted.
    void sendPendingReports(const QString &apiKey);
    // Full paths, oldest first.
    QStringList pendingReports() const;

signals:
    void reportDelivered(const QString &path);
    void sendingFinished(); // every pending report was tried, or the collector refused one

private:
    void sendNext(QStringList remaining, const QString &apiKey);
    void dropOldReports();

    QString m_directory;
    bool m_sending = false;
};
