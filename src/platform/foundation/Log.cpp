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
