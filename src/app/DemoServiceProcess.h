#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The demo service for `brantell --demo`: the installed stand-in of the recipe service on a free
// loopback port, with the deployment settings it writes for the application. It ends with the
// application, and with the process should that die first.
class DemoServiceProcess {
public:
    DemoServiceProcess() = default;
    ~DemoServiceProcess();
    DemoServiceProcess(const DemoServiceProcess &) = delete;
    DemoServiceProcess &operator=(const DemoServiceProcess &) = delete;

    // Starts it and waits (bounded) until it listens; false with a message otherwise.
    bool start(QString *error);
    QString program() const { return m_process.program(); }
    QString baseUrl() const { return m_baseUrl; }
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("deployment.ini")); }
    QString requestLogPath() const { return m_dir.filePath(QStringLiteral("requests.log")); }

    // The installed program beside this one's, else the build tree's; empty when neither exists.
    static QString programPath();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
};
