/*
 * Turns stored settings into descriptions of the recipe service's requests, without sending them.
 * VelEndpointSettings::current gathers hosts, tokens, device facts, bundle info and a copy of the
 * shared configuration into one value. VelEndpoints keeps its own copy, and each method returns a
 * VelRequest made of a type, an HTTP method, a URL and an optional body. Record-API addresses are
 * the record host plus a path and query. Content-API addresses start from the content host. Two
 * addresses are filled into URL formats taken from the configuration dictionary by key.
 */
#include "service/VelEndpoints.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/UrlEncoder.h"
#include "service/VelConfigurationKeys.h"
#include "service/VelRequestType.h"
#include "service/VelUserDefaultsKeys.h"

#include <QUrl>

using enum VelRequestType;

namespace {

constexpr int kAppId = 4;
constexpr int kSiteId = 46;
const QString kApiVersion = QStringLiteral("sv3.0");

// A function-local static, created on first use. The setter replaces it and the getters return
// copies of it.
QVariantMap &configurationStore()
{
    static QVariantMap configuration;
    return configuration;
}

// Percent-encodes every character except ASCII letters, digits and - . _ ~. For example, "a b&c"
// becomes "a%20b%26c", so a value cannot end its parameter or add another.
QString q(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Fills a printf-style URL format whose placeholders (%@, %d, %i) take the values in order.
QString fillFormat(const QString &format, const QStringList &values)
{
    // For example, format "x=%@&n=%d&p=100%%" with {"a","7"} gives "x=a&n=7&p=100%". A placeholder
    // with no value left is replaced by nothing. A lone trailing % and any other %-sequence are
    // copied unchanged. %d and %i take text like %@.
    QString out;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar t = format.at(i + 1);
            if (t == QLatin1Char('@') || t == QLatin1Char('d') || t == QLatin1Char('i')) {
                out += next < values.size() ? values.at(next) : QString();
                ++next;
                ++i;
                continue;
            }
            if (t == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

VelRequest get(VelRequestType type, const QString &url)
{
    return VelRequest{type, "GET", url, {}};
}

} // namespace

// ---- settings ------------------------------------------------------------------------------

VelEndpointSettings VelEndpointSettings::current()
{
    const Settings &settings = Settings::sharedSettings();
    const Bundle &bundle = Bundle::mainBundle();
    auto info = [&bundle](const char *key) {
        return bundle.objectForInfoDictionaryKey(QLatin1String(key)).toString();
    };
    VelEndpointSettings s;
    s.recordHost = settings.value(SettingKey::RecordApiHost);
    s.contentHost = settings.value(SettingKey::ContentApiHost);
    s.storeLookupHost = settings.value(SettingKey::StoreLookupHost);
    // The access token is read as an integer and stored as its decimal text. Every request that
    // carries it therefore sends digits only.
    s.accessToken = QString::number(settings.intValue(SettingKey::AccessToken));
    s.foodDiaryToken = QString::number(settings.intValue(SettingKey::FoodDiaryToken));
    s.deviceIdentifier = Device::currentDevice().deviceIdentifier();
    s.sessionID = UserDefaults::standardUserDefaults().stringForKey(
        QLatin1String(VelUserDefaultsKey::SessionID));
    s.systemVersion = Device::currentDevice().systemVersion();
    s.bundleVersion = info("CFBundleVersion");
    s.bundleName = info("CFBundleName");
    s.bundleIdentifier = info("CFBundleIdentifier");
    s.form = Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Tablet ? Form::Tablet
                                                                                    : Form::Phone;
    // The settings hold a copy taken now. A configuration set later is not seen by settings, or by
    // catalogues, made before it.
    s.configuration = configurationStore();
    return s;
}

QVariantMap VelEndpointSettings::sharedConfiguration()
{
    return configurationStore();
}

void VelEndpointSettings::setSharedConfiguration(const QVariantMap &configuration)
{
    configurationStore() = configuration;
}

// ---- record API ----------------------------------------------------------------------------

QString VelEndpoints::recordQuery(const QString &pathAndQuery) const
{
    return s.recordHost + pathAndQuery;
}

VelRequest VelEndpoints::channelCategories() const
{
    // The int args fill %1 and %2 in turn. The multi-argument arg then fills the remaining markers
    // from the lowest number up, here %3 to %5.
    return get(ChannelCategories,
               recordQuery(QStringLiteral("/index.php?appId=%1&siteId=%2&auth-token=%3&version=%4&deviceId=%5")
                               .arg(kAppId).arg(kSiteId).arg(s.accessToken, kApiVersion, q(s.deviceIdentifier))));
}

VelRequest VelEndpoints::recipeDetail(const QString &recipeID) const
{
    return get(RecipeDetails,
               recordQuery(QStringLiteral("/recipeInfo.php?searchType=nid&appId=%1&auth-token=%2&nid=%3&deviceId=%4")
                               .arg(kAppId).arg(s.accessToken, q(recipeID), q(s.deviceIdentifier))));
}

VelRequest VelEndpoints::favRecipeDetail(const QString &recipeID) const
{
    // Same address as recipeDetail; only the type differs, so the answer can be routed to the
    // favourites path.
    VelRequest request = recipeDetail(recipeID);
    request.type = FavRecipeDetail;
    return request;
}

VelRequest VelEndpoints::favoriteAdd(const QString &videoId, const QString &sessionID) const
{
    return get(FavoriteAdd,
               recordQuery(QStringLiteral("/addFavorite.php?appId=%1&siteId=%2&auth-token=%3&session-id=%4&videoId=%5")
                               .arg(kAppId).arg(kSiteId).arg(s.accessToken, q(sessionID), q(videoId))));
}

VelRequest VelEndpoints::favoriteRemove(const QString &sessionID, const QString &videoId) const
{
    return get(FavoriteRemove,
               recordQuery(QStringLiteral("/removeFavorite.php?appId=%1&siteId=%2&auth-token=%3&session-id=%4&videoId=%5")
                               .arg(kAppId).arg(kSiteId).arg(s.accessToken, q(sessionID), q(videoId))));
}

VelRequest VelEndpoints::favoriteList(bool afterLogin) const
{
    return get(afterLogin ? FavoriteListAfterLogin : FavoriteList,
               recordQuery(QStringLiteral("/getFavorites.php?appId=%1&siteId=%2&auth-token=%3&version=%4&session-id=%5")
                               .arg(kAppId).arg(kSiteId).arg(s.accessToken, kApiVersion, q(s.sessionID))));
}

VelRequest VelEndpoints::logOut(const QString &sessionID) const
{
    // Logout is a POST with an empty body; all its parameters travel in the URL.
    return VelRequest{LogOut, "POST",
                      recordQuery(QStringLiteral("/logout.php?appId=%1&siteId=%2&auth-token=%3&session-id=%4")
                                      .arg(kAppId).arg(kSiteId).arg(s.accessToken, q(sessionID))),
                      {}};
}

VelRequest VelEndpoints::credentialLogin(const QString &formText) const
{
    const QString url = recordQuery(QStringLiteral("/login.php?appId=%1&siteId=%2&auth-token=%3&deviceId=%4")
                                        .arg(kAppId).arg(kSiteId).arg(s.accessToken, s.deviceIdentifier));
    // The whole address goes through UrlEncoder::encode. The login form text is sent as the UTF-8
    // body of the POST.
    return VelRequest{VelmoLogin, "POST", UrlEncoder::encode(url), formText.toUtf8()};
}

VelRequest VelEndpoints::socialLogin(const QString &formText) const
{
    const QString url = recordQuery(QStringLiteral("/tplogin.php?appId=%1&siteId=%2&auth-token=%3&deviceId=%4")
                                        .arg(kAppId).arg(kSiteId).arg(s.accessToken, s.deviceIdentifier));
    return VelRequest{FacebookLogin, "POST", UrlEncoder::encode(url), formText.toUtf8()};
}

VelRequest VelEndpoints::launchMessage(VelRequestType type) const
{
    const bool tablet = s.form == VelEndpointSettings::Form::Tablet;
    // The seven strings fill %3 to %9. The app name and bundle id are then appended from a second
    // format with its own %1 and %2, filled by a separate arg call.
    return get(type,
               recordQuery(QStringLiteral("/action.php?appId=%1&siteId=%2&auth-token=%3&version=%4&deviceId=%5"
                                          "&platform=%6&deviceType=%7&platformVersion=%8&appVersion=%9")
                               .arg(kAppId).arg(kSiteId)
                               .arg(s.accessToken, kApiVersion, q(s.deviceIdentifier), QStringLiteral("ios"),
                                    tablet ? QStringLiteral("tablet") : QStringLiteral("phone"),
                                    q(s.systemVersion), q(s.bundleVersion)))
                   + QStringLiteral("&appName=%1&bundleId=%2").arg(q(s.bundleName), q(s.bundleIdentifier)));
}

VelRequest VelEndpoints::search(const QString &url) const
{
    // The caller gives the whole search address; it is only passed through UrlEncoder::encode.
    return get(Search, UrlEncoder::encode(url));
}

// ---- content API ---------------------------------------------------------------------------

VelRequest VelEndpoints::recipeTeasers(const QString &query, int startIndex) const
{
    // Pages are 20 results long. startIndex says which page: 0, 20, 40 and so on.
    const QString url = s.contentHost
                        + QStringLiteral("/4.0/search?query=%1&max-results=20&start-index=%2&type=recipe"
                                         "&auth-token=%3&filters=uid:164246&site-id=%4")
                              .arg(query).arg(startIndex).arg(s.accessToken).arg(kSiteId);
    return get(RecipeTeasers, UrlEncoder::encode(url));
}

VelRequest VelEndpoints::likeRemove(const QString &recipeID) const
{
    return get(LikeRemove, s.contentHost
                               + QStringLiteral("/1.0/like/remove?&id=%1&auth-token=%2&uid=%3")
                                     .arg(q(recipeID), s.accessToken, q(s.deviceIdentifier)));
}

VelRequest VelEndpoints::sessionValidation(const QString &sessionID) const
{
    return get(SessionValidation, s.contentHost + QStringLiteral("/1.0/auth/") + q(sessionID));
}

VelRequest VelEndpoints::adsInfo() const
{
    return get(AdsInfo, s.contentHost + QStringLiteral("/1.0/ads"));
}

VelRequest VelEndpoints::foodImageGallery(const QString &sid) const
{
    return get(FoodImageGallery, s.contentHost
                                     + QStringLiteral("/2.0/pic/list?auth-token=%1&sid=%2")
                                           .arg(s.foodDiaryToken, q(sid)));
}

VelRequest VelEndpoints::foodItemDetail(const QString &itemID) const
{
    return get(FoodItemInfo, s.contentHost
                                 + QStringLiteral("/2.0/pic/doc_info?auth-token=%1&id=%2")
                                       .arg(s.foodDiaryToken, q(itemID)));
}

// ---- complete URLs -------------------------------------------------------------------------

VelRequest VelEndpoints::channelTeaser(const QString &url) const
{
    return get(ChannelTeaser, UrlEncoder::encode(url));
}

VelRequest VelEndpoints::spinnerCategories(const QString &url) const
{
    // Taken exactly as given, without UrlEncoder::encode, unlike channelTeaser.
    return get(SpinnerCategories, url);
}

VelRequest VelEndpoints::deleteFoodItem(const QString &url) const
{
    return get(FoodItemDelete, url);
}

QString VelEndpoints::subcategoryPageUrl(const QString &subcategoryUrl, quint32 startIndex)
{
    // Appends the page parameters to an existing query. For startIndex 40 the suffix is
    // "&start-index=40&max-results=20".
    return subcategoryUrl + QStringLiteral("&start-index=%1&max-results=%2").arg(startIndex).arg(20);
}

// ---- other services ------------------------------------------------------------------------

QString VelEndpoints::format(const char *configurationKey, const QStringList &values) const
{
    // A key missing from the configuration yields an empty format, and so an empty URL.
    return fillFormat(s.configuration.value(QLatin1String(configurationKey)).toString(), values);
}

VelRequest VelEndpoints::searchCategory() const
{
    // The values follow the order the format is documented to expect: application id, site id,
    // encoded device identifier, access token and API version. fillFormat does not check types, so
    // the numbers are passed as text.
    return get(SearchCategory,
               format(VelConfigurationKey::CategoryMapperURL,
                      {QString::number(kAppId), QString::number(kSiteId), q(s.deviceIdentifier),
                       s.accessToken, kApiVersion}));
}

VelRequest VelEndpoints::appInfo(const QString &appID) const
{
    return get(AppInfo, s.storeLookupHost + QStringLiteral("/lookup?id=") + q(appID));
}

VelRequest VelEndpoints::appLogger(const QString &docID, const QString &eventType) const
{
    const bool tablet = s.form == VelEndpointSettings::Form::Tablet;
    // The device label is the only value that is not encoded; it is chosen by the settings' form.
    return get(AppLogger,
               format(VelConfigurationKey::AppLoggerURL,
                      {q(s.deviceIdentifier), q(docID), q(eventType),
                       tablet ? QStringLiteral("ipad-Brantell") : QStringLiteral("iphone-Brantell")}));
}
