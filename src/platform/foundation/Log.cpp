#include "platform/foundation/Log.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcBrantell, "brantell")

namespace Log {

QString redact(const QString &text)
{
    static const QRegularExpression secret(
        QStringLiteral("((?:^|[?&;/\\s\"'])(?:session-id|session_id|sessionid|sid|pass|password|"
                       "passwd|auth-token|access_token|refresh_token|token|code|code_verifier|"
                       "client_secret|api_key|apikey|key)\"?\\s*[=:]\\s*\"?)([^&\\s\"',}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(secret, QStringLiteral("\\1***"));
    return out;
}

QString redact(const QByteArray &text)
{
    return redact(QString::fromUtf8(text));
}

} // namespace Log
