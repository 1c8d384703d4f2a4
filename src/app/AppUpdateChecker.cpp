/*
 * Asks the store for its version of the application and offers an update when that version is
 * newer. checkForAppUpdate registers for the AppInfoDone notification and sends the request.
 * appInfoFetched compares the store version with the bundle's, and showUpdateAlert shows a
 * two-button alert whose answer comes back to alertViewClickedButtonAtIndex. "Remind me later"
 * stores the current time in the user defaults, and isPausedByReminder reads it back at the next
 * check.
 */
#include "app/AppUpdateChecker.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "service/VelUserDefaultsKeys.h"
#include "platform/analytics/RatingPrompt.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "service/VelNetworkManager.h"

#include <QDesktopServices>
#include <QVersionNumber>

AppUpdateChecker &AppUpdateChecker::sharedInstance()
{
    // A function-local static, built on the first call; the constructor is private, so this is the
    // one instance.
    static AppUpdateChecker checker; // thread-safe creation
    return checker;
}

AppUpdateChecker::AppUpdateChecker()
    : m_clock([] { return QDateTime::currentDateTimeUtc(); }),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void AppUpdateChecker::checkForAppUpdate()
{
    // A reminder younger than kReminderPauseSeconds skips the whole check, the request included.
    if (isPausedByReminder())
        return;
    const QString appId = Settings::sharedSettings().value(SettingKey::StoreAppId);
    if (appId.isEmpty())
        return;
    // Once only, even when an earlier check still waits for its answer.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, VelNotification::AppInfoDone);
    center.addObserver(this, VelNotification::AppInfoDone,
                       [this](const Notification &n) { appInfoFetched(n); });
    // The observer is already registered, so it stays in place when there is no connection and no
    // request is sent.
    if (!VelNetworkManager::checkInternet())
        return;
    auto *request = new VelNetworkManager;
    request->getAppInfo(appId);
}

bool AppUpdateChecker::isPausedByReminder() const
{
    const QVariant remindedAt = UserDefaults::standardUserDefaults().objectForKey(
        VelUserDefaultsKey::AppUpdateCheckerReminderRequestDate);
    // No stored date means no reminder was given, so the check is not paused.
    if (!remindedAt.isValid())
        return false;
    // Both sides are seconds since the epoch: stored at 1000 and now at 1000 + 86400 gives 86400 <
    // 604800, so the check is still paused; at 1000 + 604800 it no longer is.
    const double now = m_clock().toMSecsSinceEpoch() / 1000.0;
    return now - remindedAt.toDouble() < kReminderPauseSeconds;
}

void AppUpdateChecker::appInfoFetched(const Notification &notification)
{
    // Unregistered first, so one check handles one answer.
    NotificationCenter::defaultCenter().removeObserver(this, VelNotification::AppInfoDone);
    const QVariantList results =
        notification.userInfo.value_or(QVariantMap()).value(QStringLiteral("results")).toList();
    if (results.isEmpty())
        return;
    const QString storeVersion =
        results.first().toMap().value(QStringLiteral("version")).toString();
    const QString installed =
        Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    qCInfo(lcApp) << "appInfoFetched: store" << storeVersion << "installed" << installed;
    if (isNewerVersion(storeVersion, installed))
        showUpdateAlert();
}

bool AppUpdateChecker::isNewerVersion(const QString &storeVersion, const QString &installedVersion)
{
    // fromString reads only the leading numbers, and a text with none gives a null version;
    // normalized() drops trailing zeros, so "2.0" becomes "2".
    const QVersionNumber store = QVersionNumber::fromString(storeVersion.trimmed()).normalized();
    if (store.isNull())
        return false;
    const QVersionNumber installed = QVersionNumber::fromString(installedVersion.trimmed()).normalized();
    // Compares segment by segment: "1.10" against "1.9" compares 10 with 9, so the store version
    // is newer.
    return QVersionNumber::compare(store, installed) > 0;
}

void AppUpdateChecker::showUpdateAlert()
{
    const QString name = VelAppGlobals::sharedAppGlobals().mBundleName();
    // alertViewClickedButtonAtIndex reads the index as a Button, so the titles follow its order:
    // Remind me later (0), then Update (1).
    showAlert(name, QStringLiteral("Update to the latest version of %1!").arg(name), this,
              QStringLiteral("Remind me later"), QStringLiteral("Update"));
}

void AppUpdateChecker::goToAppStore()
{
    const QUrl url = RatingPrompt::storePageUrl();
    if (!url.isEmpty())
        m_openUrl(url);
}

void AppUpdateChecker::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    if (buttonIndex == Update) {
        goToAppStore();
    } else if (buttonIndex == RemindMeLater) {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // Uses the same clock as isPausedByReminder; synchronize writes the value out, so the
        // pause outlasts a restart. Any other index does nothing.
        defaults.setObject(m_clock().toMSecsSinceEpoch() / 1000.0,
                           VelUserDefaultsKey::AppUpdateCheckerReminderRequestDate);
        defaults.synchronize();
    }
}
