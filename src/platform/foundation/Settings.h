#pragma once

#include <QString>
#include <QVariantMap>

// Deployment settings: every host, token, id and key the application talks with. None of them
// is built into the code; they come from an INI file named by --config, by BRANTELL_CONFIG, or
// found at $XDG_CONFIG_HOME/Brantell/deployment.ini.
namespace SettingKey {
inline constexpr auto RecordApiHost = "service/recordApiHost";      // scheme://host[:port]
inline constexpr auto ContentApiHost = "service/contentApiHost";    // scheme://host[:port]
inline constexpr auto AccessToken = "service/accessToken";          // 7 decimal digits
inline constexpr auto FoodDiaryToken = "service/foodDiaryToken";    // 7 decimal digits
inline constexpr auto AppLoggerUrl = "service/appLoggerURL";        // URL format, 4 x %@
inline constexpr auto CategoryMapperUrl = "service/categoryMapperURL"; // URL format
inline constexpr auto StoreLookupHost = "store/lookupHost";
inline constexpr auto StorePageHost = "store/pageHost";
inline constexpr auto StoreAppId = "store/appId";                   // 9 decimal digits
inline constexpr auto CrashReporterKey = "crash/apiKey";            // 40 hex characters
inline constexpr auto CrashCollectorUrl = "crash/collectorUrl";
inline constexpr auto AnalyticsAccountId = "analytics/accountId";
inline constexpr auto AnalyticsCollectorUrl = "analytics/collectorUrl";
inline constexpr auto CastReceiverAppId = "cast/receiverAppId";     // 8 hex characters
inline constexpr auto CastReceivers = "cast/receivers";             // host:port entries, space separated
inline constexpr auto CastDiscoveryBus = "cast/discoveryBus";       // D-Bus address of Avahi; "none": off
inline constexpr auto SiteHomePage = "site/homePage";
inline constexpr auto ReachabilityHost = "net/reachabilityHost";    // host:port or URL
inline constexpr auto SocialAuthorizeUrl = "social/authorizeUrl";
inline constexpr auto SocialTokenUrl = "social/tokenUrl";
inline constexpr auto SocialGraphUrl = "social/graphUrl";
inline constexpr auto SocialClientId = "social/clientId";
inline constexpr auto SocialFeedDialogUrl = "social/feedDialogUrl";
inline constexpr auto SocialTweetIntentUrl = "social/tweetIntentUrl"; // web page taking text & url
inline constexpr auto AdServerUrl = "ads/serverUrl";

inline constexpr const char *kAll[] = {
    RecordApiHost, ContentApiHost, AccessToken, FoodDiaryToken, AppLoggerUrl, CategoryMapperUrl,
    StoreLookupHost, StorePageHost, StoreAppId, CrashReporterKey, CrashCollectorUrl,
    AnalyticsAccountId, AnalyticsCollectorUrl, CastReceiverAppId, CastReceivers, CastDiscoveryBus,
    SiteHomePage, ReachabilityHost, SocialAuthorizeUrl, SocialTokenUrl, SocialGraphUrl,
    SocialClientId, SocialFeedDialogUrl, SocialTweetIntentUrl, AdServerUrl,
};
} // namespace SettingKey

class Settings {
public:
    static Settings &sharedSettings();

    // Reads the file; returns false (and keeps nothing) when it cannot be read.
    bool load(const QString &path);
    // --config FILE, else BRANTELL_CONFIG, else the XDG location.
    bool loadDefault(const QString &commandLinePath = {});

    QString value(const char *key) const;
    int intValue(const char *key) const; // 0 when absent or not a number
    void setValue(const char *key, const QString &value);
    void clear() { m_values.clear(); }
    QString path() const { return m_path; }

    static QString defaultPath();
    // The keys of the file by section, one "[section] key, key, ..." line each.
    static QString keysBySection();

private:
    Settings() = default;
    QVariantMap m_values;
    QString m_path;
};
