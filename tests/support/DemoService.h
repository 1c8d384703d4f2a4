#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Runs the built demo service (tools/demo-service) for one test: a free loopback port, its own
// request log and client configuration in a temporary directory, media from
// $BRANTELL_ASSETS_DIR/media. Starting waits (bounded) for the service's "listening on" line;
// the process is stopped when the object is destroyed.
//
//   DemoService service;
//   QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
//   Settings::sharedSettings().load(service.clientConfigPath());
class DemoService {
public:
    // One armed fault (see tools/demo-service/README.md): for requests whose path starts with
    // path, another status, a delay, a dropped or reset connection, a replaced, oversized,
    // truncated or stalled body, a redirect; for the next `times` requests, or all when times
    // is 0.
    struct Fault {
        QString path;
        int status = 0;
        int delayMs = 0;
        bool drop = false;
        bool replaceBody = false;
        QByteArray body;
        bool truncate = false;
        int times = 0;
        // Newer kinds come after times, so brace lists written before them keep their meaning.
        bool reset = false;
        bool stall = false;
        qint64 bodyBytes = -1;
        QString redirect; // "self", "other", a path or a URL
    };

    // extraArguments go to the service, e.g. {"--catalog", dir}.
    explicit DemoService(const QStringList &extraArguments = {}, int startTimeoutMs = 15000);
    ~DemoService();
    DemoService(const DemoService &) = delete;
    DemoService &operator=(const DemoService &) = delete;

    bool isRunning() const;
    QString errorString() const { return m_error; }

    QUrl baseUrl() const { return m_baseUrl; }
    // baseUrl() followed by pathAndQuery ("/index.php?appId=4...").
    QUrl url(const QString &pathAndQuery) const;
    QString clientConfigPath() const;
    QString requestLogPath() const;
    // A value of the client configuration, by SettingKey name ("service/accessToken").
    QString setting(const char *key) const;

    // Every request the service logged so far (secrets masked), oldest first.
    QList<QJsonObject> requests() const;
    // Those whose path (with query) starts with pathPrefix.
    QList<QJsonObject> requests(const QString &pathPrefix) const;

    // Admin calls; each blocks until the service answered (bounded) and reports success.
    bool setFault(const Fault &fault);
    bool clearFaults();
    // The whole launch-message answer, e.g. {"status":"No"}.
    bool setLaunchMessage(const QJsonObject &answer);
    bool setStoreVersion(const QString &version);

    // One admin request under /__admin/; the status, or 0 when no answer came.
    int admin(const QByteArray &method, const QString &path, const QByteArray &jsonBody = {},
              QByteArray *answerBody = nullptr) const;
    // One request written byte for byte (target as sent, e.g. "/media/../x", which an HTTP
    // client would normalise); the status, or 0 when no answer came.
    int rawRequest(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                   QByteArray *answerBody = nullptr) const;
    // Logs the demo account in as the service sees it; its session id, or empty on failure.
    QString demoSessionId() const;

private:
    bool start(const QStringList &extraArguments, int timeoutMs);
    bool waitForListening(int timeoutMs);
    static QString programPath();

    QTemporaryDir m_dir;
    QProcess m_process;
    QUrl m_baseUrl;
    QString m_error;
};
