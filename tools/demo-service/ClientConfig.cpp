/*
 * Writes one INI file that points every client setting at this service's base address and fills in
 * the service's keys. write removes any old file, writes all values through QSettings and checks
 * the result. Only after that does it restrict the file's permissions.
 */
#include "ClientConfig.h"

#include "ServiceKeys.h"

#include "platform/foundation/Settings.h"

#include <QFile>
#include <QSettings>
#include <QUrl>

namespace ClientConfig {

bool write(const QString &path, const QString &baseUrl, const ServiceKeys &keys, QString *error)
{
    // Removing the file first keeps keys from an earlier file from surviving, because QSettings
    // would otherwise merge into existing content.
    QFile::remove(path);
    {
        // The inner scope ends the QSettings object before the permission change below.
        QSettings ini(path, QSettings::IniFormat);
        auto set = [&ini](const char *key, const QString &value) {
            ini.setValue(QLatin1String(key), value);
        };
        set(SettingKey::RecordApiHost, baseUrl);
        set(SettingKey::ContentApiHost, baseUrl);
        set(SettingKey::AccessToken, keys.accessToken);
        set(SettingKey::FoodDiaryToken, keys.foodDiaryToken);
        set(SettingKey::AppLoggerUrl,
            baseUrl + QStringLiteral("/applog.php?deviceId=%@&docId=%@&type=%@&device=%@"));
        set(SettingKey::CategoryMapperUrl,
            baseUrl + QStringLiteral("/categoryMapper.php?appId=%d&siteId=%d&deviceId=%@"
                                     "&auth-token=%d&version=%@"));
        set(SettingKey::StoreLookupHost, baseUrl);
        set(SettingKey::StorePageHost, baseUrl);
        set(SettingKey::StoreAppId, keys.storeAppId);
        set(SettingKey::CrashReporterKey, keys.crashReporterKey);
        set(SettingKey::CrashCollectorUrl, baseUrl + QStringLiteral("/crash/reports"));
        set(SettingKey::AnalyticsAccountId, keys.analyticsAccountId);
        set(SettingKey::AnalyticsCollectorUrl, baseUrl + QStringLiteral("/analytics/collect"));
        set(SettingKey::CastReceiverAppId, keys.castReceiverAppId);
        set(SettingKey::SiteHomePage, baseUrl + QStringLiteral("/"));
        set(SettingKey::ReachabilityHost, QUrl(baseUrl).authority());
        set(SettingKey::SocialAuthorizeUrl, baseUrl + QStringLiteral("/oauth/authorize"));
        set(SettingKey::SocialTokenUrl, baseUrl + QStringLiteral("/oauth/token"));
        set(SettingKey::SocialGraphUrl, baseUrl + QStringLiteral("/graph"));
        set(SettingKey::SocialClientId, keys.socialClientId);
        set(SettingKey::SocialFeedDialogUrl, baseUrl + QStringLiteral("/dialog/feed"));
        set(SettingKey::SocialTweetIntentUrl, baseUrl + QStringLiteral("/intent/tweet"));
        set(SettingKey::AdServerUrl, baseUrl + QStringLiteral("/ads/vast"));
        // sync forces the write now, so a failure shows up in status() here rather than passing
        // unnoticed at destruction.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    // The file carries the service's tokens: readable by its owner only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace ClientConfig
