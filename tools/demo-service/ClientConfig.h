#pragma once

#include <QString>

struct ServiceKeys;

// Writes the client's deployment-settings file with every host pointing at this instance.
namespace ClientConfig {
bool write(const QString &path, const QString &baseUrl, const ServiceKeys &keys, QString *error);
}
