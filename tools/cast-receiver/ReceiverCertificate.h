#pragma once

#include <QSslConfiguration>
#include <optional>

// A fresh self-signed key and certificate for the receiver's TLS server, made with the openssl
// command, the way a receiver carries a device certificate of its own.
namespace ReceiverCertificate {
std::optional<QSslConfiguration> generate(const QString &commonName, QString *error);
}
