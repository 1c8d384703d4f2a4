/*
 * Wraps QtKeychain jobs that store, read and remove secrets under a service named after the
 * application. Each call starts a job parented to the store and reports its outcome through the
 * optional callback when the job's finished signal arrives. A write's first failure is logged as a
 * warning and later ones at debug level. Reads treat a missing entry as no value without a
 * warning, and removals count a missing entry as success.
 */
#include "platform/foundation/CredentialStore.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <qt6keychain/keychain.h>

CredentialStore &CredentialStore::sharedStore()
{
    static CredentialStore store;
    return store;
}

CredentialStore::CredentialStore(QObject *parent) : QObject(parent) {}

// The application's name: "Brantell" for the app, each test program its own, so programs run
// side by side never see one another's entries.
QString CredentialStore::serviceName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Brantell") : name;
}

void CredentialStore::setPassword(const QString &key, const QString &value,
                                  std::function<void(bool)> done)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName(), this);
    // With the fallback off, a missing Secret Service makes the job fail instead of writing
    // somewhere else.
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    // key and done are captured by value because the job finishes after this call has returned.
    connect(job, &QKeychain::Job::finished, this, [key, done](QKeychain::Job *j) {
        const bool ok = j->error() == QKeychain::NoError;
        // Said once: without a Secret Service every later write fails the same way.
        static bool warned = false;
        if (!ok && !warned)
            qCWarning(lcFoundation) << "credential store: could not store" << key << "-"
                                  << j->errorString() << "- it is not kept, nor written anywhere else";
        else if (!ok)
            qCDebug(lcFoundation) << "credential store: could not store" << key;
        // The flag is shared by all writes in the process, so after one failure, later failures
        // for any key are logged only at debug level.
        warned = warned || !ok;
        if (done)
            done(ok);
    });
    job->start();
}

void CredentialStore::readPassword(const QString &key,
                                   std::function<void(std::optional<QString>)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName(), this);
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [key, done](QKeychain::Job *j) {
        std::optional<QString> value;
        // A missing entry yields an empty optional with no warning; other errors also yield an
        // empty optional but are logged.
        if (j->error() == QKeychain::NoError)
            value = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
        else if (j->error() != QKeychain::EntryNotFound)
            qCWarning(lcFoundation) << "credential store: could not read" << key << "-"
                                  << j->errorString();
        if (done)
            done(value);
    });
    job->start();
}

void CredentialStore::removePassword(const QString &key, std::function<void(bool)> done)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName(), this);
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [done](QKeychain::Job *j) {
        // Removing an entry that does not exist counts as success, so a removal can be repeated.
        const bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
        if (done)
            done(ok);
    });
    job->start();
}
