#pragma once

#include <QLoggingCategory>
#include <QString>

// One category per subsystem ("brantell.net", …): info and above by default, debug through
// QT_LOGGING_RULES (for example "brantell.net.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)
Q_DECLARE_LOGGING_CATEGORY(lcCast)
Q_DECLARE_LOGGING_CATEGORY(lcSocial)
Q_DECLARE_LOGGING_CATEGORY(lcAdsdk)
Q_DECLARE_LOGGING_CATEGORY(lcModel)
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
Q_DECLARE_LOGGING_CATEGORY(lcBrowse)
Q_DECLARE_LOGGING_CATEGORY(lcSearch)
Q_DECLARE_LOGGING_CATEGORY(lcRecipe)
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcSubtitle)
Q_DECLARE_LOGGING_CATEGORY(lcAds)

namespace Log {
// Masks the values of secret-bearing parameters (session ids, passwords, tokens, OAuth codes)
// in a URL, a query or a form body, so the text can be logged.
QString redact(const QString &text);
QString redact(const QByteArray &text);
} // namespace Log
