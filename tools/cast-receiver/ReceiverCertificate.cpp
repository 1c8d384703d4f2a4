/*
 * Builds a TLS server configuration from a key pair made by running the openssl command in a
 * temporary directory, then loading the two PEM files it wrote. Any failure returns no value and
 * writes a message through error, so error must not be null.
 */
#include "ReceiverCertificate.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

std::optional<QSslConfiguration> ReceiverCertificate::generate(const QString &commonName, QString *error)
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // Asks for a self-signed P-256 EC certificate valid for two days, with an unencrypted key
    // (-nodes) and commonName as the subject CN; main passes the device id here.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName,
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath});
    // Waits up to 30 seconds; a missing command, a crash or a non-zero exit all land here, with
    // openssl's stderr and the QProcess error text joined into the message.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError())
                 + openssl.errorString();
        return std::nullopt;
    }
    QFile keyFile(keyPath), certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the generated certificate");
        return std::nullopt;
    }
    // Key and certificate are read from the open files here, while dir still exists; it deletes
    // them when it goes out of scope.
    const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    if (key.isNull() || certificate.isNull()) {
        *error = QStringLiteral("the generated certificate does not load");
        return std::nullopt;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPrivateKey(key);
    config.setLocalCertificate(certificate);
    // The server does not ask connecting clients for a certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}
