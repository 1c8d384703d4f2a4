/*
 * Counts launches in the user defaults and, on the launch that reaches the threshold, shows a
 * single alert. The prompt is also that alert's delegate. Choosing the rate button builds the
 * store page URL from the deployment settings and passes it to the replaceable opener.
 */
#include "platform/analytics/RatingPrompt.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
// Only this button index leads to the store page. Any other index, including closing the alert,
// does nothing.
constexpr int kRateButton = 1;
}

RatingPrompt &RatingPrompt::sharedPrompt()
{
    static RatingPrompt prompt;
    return prompt;
}

RatingPrompt::RatingPrompt() : m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void RatingPrompt::appLaunched()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Once the prompt has been shown, launches are no longer counted.
    if (defaults.objectForKey(kAskedKey).toBool())
        return;
    // A stored count of 4 becomes 5 here, which meets kLaunchThreshold and shows the alert.
    const int launches = defaults.objectForKey(kLaunchCountKey).toInt() + 1;
    defaults.setObject(launches, kLaunchCountKey);
    if (launches >= kLaunchThreshold) {
        // Marked before the answer, so closing the window on the alert does not mean asking again.
        defaults.setObject(true, kAskedKey);
        showAlert(alertTitle(),
                  QStringLiteral("Enjoying Brantell? Would you take a moment to rate it in the store?"),
                  this, QStringLiteral("Not now"), QStringLiteral("Rate"));
    }
    // Both the new count and the asked flag are written out together.
    defaults.synchronize();
}

QUrl RatingPrompt::storePageUrl()
{
    const Settings &settings = Settings::sharedSettings();
    QString host = settings.value(SettingKey::StorePageHost);
    const QString appId = settings.value(SettingKey::StoreAppId);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The app id must be digits only, so "12a" or an empty id gives an empty URL.
    if (host.isEmpty() || !digits.match(appId).hasMatch())
        return {};
    // A bare host name is given the https scheme before it is parsed.
    if (!host.contains(QStringLiteral("://")))
        host.prepend(QStringLiteral("https://"));
    QUrl url(host);
    // Any path or query in the host setting is replaced by these.
    url.setPath(QStringLiteral("/WebObjects/MZStore.woa/wa/viewSoftware"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), appId);
    query.addQueryItem(QStringLiteral("mt"), QStringLiteral("8"));
    url.setQuery(query);
    return url;
}

void RatingPrompt::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    if (buttonIndex != kRateButton)
        return;
    const QUrl url = storePageUrl();
    // The empty URL from missing settings never reaches the opener.
    if (url.isValid() && !url.isEmpty())
        m_openUrl(url);
}
