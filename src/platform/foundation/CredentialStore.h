#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Secrets in the desktop's Secret Service (through QtKeychain). There is deliberately no
// plain-file fallback: when no Secret Service answers, nothing is stored and a warning is logged.
// Calls are asynchronous; callbacks run on the main thread.
class CredentialStore : public QObject {
    Q_OBJECT
public:
    static CredentialStore &sharedStore();

    void setPassword(const QString &key, const QString &value,
                     std::function<void(bool ok)> done = {});
    void readPassword(const QString &key, std::function<void(std::optional<QString>)> done);
    void removePassword(const QString &key, std::function<void(bool ok)> done = {});

    static QString serviceName();

private:
    explicit CredentialStore(QObject *parent = nullptr);
};
