#include "platform/foundation/Log.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcFoundation, "brantell.foundation", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "brantell.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "brantell.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMedia, "brantell.media", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAnalytics, "brantell.analytics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCast, "brantell.cast", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSocial, "brantell.social", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAdsdk, "brantell.adsdk", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModel, "brantell.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcService, "brantell.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "brantell.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccount, "brantell.account", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBrowse, "brantell.browse", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSearch, "brantell.search", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecipe, "brantell.recipe", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayer, "brantell.player", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSubtitle, "brantell.subtitle", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAds, "brantell.ads", QtInfoMsg)

namespace Log {

namespace {
struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

const QList<Rule> &rules()
{
    const QString keys = QStringLiteral(
        "(?:session-id|session_id|sessionid|sid|pass|password|passwd|auth-token|access_token|"
        "refresh_token|token|code|code_verifier|client_secret|api_key|apikey|x-api-key|key)");
    auto rule = [&keys](const QString &pattern, const QString &replacement) {
        const QString expanded = pattern.contains(QLatin1String("%1")) ? pattern.arg(keys) : pattern;
        return Rule{QRegularExpression(expanded, QRegularExpression::CaseInsensitiveOption),
                    replacement};
    };
    static const QList<Rule> list = {
        // JSON: the whole string value (escaped quotes included), or a bare number or word.
        rule(QStringLiteral(R"re(("%1"\s*:\s*)"(?:[^"\\]|\\.)*")re"), QStringLiteral("\\1\"***\"")),
        rule(QStringLiteral(R"re(("%1"\s*:\s*)[^"\s,}\]][^,}\]\s]*)re"), QStringLiteral("\\1***")),
        // Credentials after an authentication scheme, in a header or on their own.
        rule(QStringLiteral(R"re(\b(Bearer|Basic|Digest)\s+[^\s,;"']+)re"), QStringLiteral("\\1 ***")),
        // Query and form text: everything up to the next parameter, spaces included.
        rule(QStringLiteral(R"re(((?:^|[?&;/\s"'])%1=)[^&#\r\n]*)re"), QStringLiteral("\\1***")),
        // "name: value" text such as a header line: the rest of the line.
        rule(QStringLiteral(R"re(((?:^|[\s;,{])%1:[ \t]*)(?!Bearer |Basic |Digest |\*\*\*)[^\r\n]+)re"),
             QStringLiteral("\\1***")),
        // The session id as a path segment (session validation).
        rule(QStringLiteral(R"re((/auth/)[^/?#\s"']+)re"), QStringLiteral("\\1***")),
    };
    return list;
}
} // namespace

// Masks values of secret keys in JSON, query, form and "name: value" text, credentials after an
// authentication scheme and the session id in a validation path; a whole value is masked, even
// one holding spaces, quotes or commas.
QString redact(const QString &text)
{
    QString out = text;
    for (const Rule &rule : rules())
        out.replace(rule.pattern, rule.replacement);
    return out;
}

QString redact(const QByteArray &text)
{
    return redact(QString::fromUtf8(text));
}

} // namespace Log
