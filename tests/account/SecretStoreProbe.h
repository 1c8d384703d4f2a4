#pragma once

#include "platform/foundation/CredentialStore.h"

#include <QtTest>
#include <optional>

// Reads one credential-store entry and waits for the answer (bounded; a store that never
// answers reads as "<no answer>").
inline std::optional<QString> readSecret(const QString &key)
{
    std::optional<std::optional<QString>> read;
    CredentialStore::sharedStore().readPassword(key, [&](std::optional<QString> value) { read = value; });
    QDeadlineTimer deadline(10000);
    while (!read && !deadline.hasExpired())
        QTest::qWait(20);
    return read.value_or(QStringLiteral("<no answer>"));
}

inline bool hasSecretService()
{
    const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return !bus.isEmpty() && !bus.contains(QLatin1String("nonexistent"));
}
