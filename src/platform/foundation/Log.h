#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcBrantell)

namespace Log {
// Masks the values of secret-bearing parameters (session ids, passwords, tokens, OAuth codes)
// in a URL, a query or a form body, so the text can be logged.
QString redact(const QString &text);
QString redact(const QByteArray &text);
} // namespace Log
