#include "service/VelNetworkManager.h"

#include "ads/YuMeInterface.h"
#include "app/VelAppDelegate.h"
#include "app/VelAppGlobals.h"
#include "app/VelConfigurationKeys.h"
#include "app/VelNotificationNames.h"
#include "app/VelUserDefaultsKeys.h"
#include "model/CategoryParser.h"
#include "model/ChannelParser.h"
#include "model/FoodItemDetailParser.h"
#include "model/JsonText.h"
#include "model/LikeItParser.h"
#include "model/RecipeDetailParser.h"
#include "model/RecipeTeaserParser.h"
#include "model/SpinnerCategoriesParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlEncoder.h"
#include "service/VelRequestType.h"

#include <QJsonObject>

using namespace VelRequestType;

namespace {

constexpr int kAppId = 4;
constexpr int kSiteId = 46;
const QString kApiVersion = QStringLiteral("sv3.0");

QString recordHost() { return Settings::sharedSettings().value(SettingKey::RecordApiHost); }
QString contentHost() { return Settings::sharedSettings().value(SettingKey::ContentApiHost); }
QString accessToken() { return QString::number(Settings::sharedSettings().intValue(SettingKey::AccessToken)); }
QString foodDiaryToken() { return QString::number(Settings::sharedSettings().intValue(SettingKey::FoodDiaryToken)); }

// Values that come from outside (the service, the user, the defaults) are percent-encoded
// before they go into a query, so none of them can add or change a parameter. Ordinary ids
// and tokens come out unchanged.
QString q(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString deviceLabel()
{
    return VelAppDelegate::isiPad() ? QStringLiteral("ipad-Brantell") : QStringLiteral("iphone-Brantell");
}

// Fills a printf-style URL format whose placeholders (%@, %d, %i) take the values in order.
QString fillFormat(const QString &format, const QStringList &values)
{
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

bool parseRoot(const QByteArray &body, QJsonObject *root)
{
    std::optional<QJsonObject> parsed = JsonText::parseObject(body, "VelNetworkManager");
    if (parsed)
        *root = *parsed;
    return parsed.has_value();
}

void post(const char *name, std::optional<QVariantMap> userInfo = std::nullopt)
{
    NotificationCenter::defaultCenter().postNotification(QLatin1String(name), nullptr,
                                                         std::move(userInfo));
}

QString recipeDetailUrl(const QString &recipeID)
{
    return recordHost()
           + QStringLiteral("/recipeInfo.php?searchType=nid&appId=%1&auth-token=%2&nid=%3&deviceId=%4")
                 .arg(kAppId).arg(accessToken(), q(recipeID), q(VelNetworkManager::getDeviceIdentifier()));
}

} // namespace

VelNetworkManager::VelNetworkManager(QObject *parent) : QObject(parent) {}

VelNetworkManager::~VelNetworkManager()
{
    if (mConnection)
        mConnection->cancel();
}

VelNetworkManagerDelegate *VelNetworkManager::delegate() const
{
    if (m_delegateIsQObject && m_delegateGuard.isNull())
        return nullptr; // the screen has gone away
    return m_delegate;
}

void VelNetworkManager::setDelegate(VelNetworkManagerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_delegateIsQObject = !m_delegateGuard.isNull();
}

// ---- request operations --------------------------------------------------------------------

void VelNetworkManager::setRequest(int type, const QString &urlText, const QByteArray &method,
                                   const QByteArray &body)
{
    mReqType = type;
    // A text that is not a valid URL leaves the request without one; the connection then fails
    // and the failure is reported like any other.
    mURLrequest = UrlRequest{QUrl::fromEncoded(urlText.toUtf8(), QUrl::StrictMode), method, body, {}};
    startRequest();
}

void VelNetworkManager::requestForChannelCategories()
{
    setRequest(ChannelCategories,
               recordHost()
                   + QStringLiteral("/index.php?appId=%1&siteId=%2&auth-token=%3&version=%4&deviceId=%5")
                         .arg(kAppId).arg(kSiteId).arg(accessToken(), kApiVersion,
                                                       q(getDeviceIdentifier())));
}


void VelNetworkManager::requestForRecipeDetail(const QString &recipeID)
{
    setRequest(RecipeDetails, recipeDetailUrl(recipeID));
}

void VelNetworkManager::requestForFavRecipeDetail(const QString &recipeID)
{
    mRecipeID = recipeID;
    setRequest(FavRecipeDetail, recipeDetailUrl(recipeID));
}

void VelNetworkManager::requestForFavoriteItemAdd(const QString &videoId, const QString &sessionID)
{
    setRequest(FavoriteAdd,
               recordHost()
                   + QStringLiteral("/addFavorite.php?appId=%1&siteId=%2&auth-token=%3&session-id=%4&videoId=%5")
                         .arg(kAppId).arg(kSiteId).arg(accessToken(), q(sessionID), q(videoId)));
}

void VelNetworkManager::requestForFavRecipeDeleteWithSessionID(const QString &sessionID,
                                                               const QString &videoId)
{
    setRequest(FavoriteRemove,
               recordHost()
                   + QStringLiteral("/removeFavorite.php?appId=%1&siteId=%2&auth-token=%3&session-id=%4&videoId=%5")
                         .arg(kAppId).arg(kSiteId).arg(accessToken(), q(sessionID), q(videoId)));
}

void VelNetworkManager::requestForFavList()
{
    const int type = mReqType == FavoriteListAfterLogin ? FavoriteListAfterLogin : FavoriteList;
    const QString session = UserDefaults::standardUserDefaults().stringForKey(
        QLatin1String(VelUserDefaultsKey::SessionID));
    setRequest(type,
               recordHost()
                   + QStringLiteral("/getFavorites.php?appId=%1&siteId=%2&auth-token=%3&version=%4&session-id=%5")
                         .arg(kAppId).arg(kSiteId).arg(accessToken(), kApiVersion, q(session)));
}

void VelNetworkManager::requestForLogOut(const QString &sessionID)
{
    setRequest(LogOut,
               recordHost()
                   + QStringLiteral("/logout.php?appId=%1&siteId=%2&auth-token=%3&session-id=%4")
                         .arg(kAppId).arg(kSiteId).arg(accessToken(), q(sessionID)),
               "POST");
}

void VelNetworkManager::requestForVelmoLoginWithURL(const QString &formText)
{
    const QString url = recordHost()
                        + QStringLiteral("/login.php?appId=%1&siteId=%2&auth-token=%3&deviceId=%4")
                              .arg(kAppId).arg(kSiteId).arg(accessToken(), getDeviceIdentifier());
    setRequest(VelmoLogin, urlEncode(url), "POST", formText.toUtf8());
}

void VelNetworkManager::requestForSessionIDwithFbID(const QString &formText)
{
    const QString url = recordHost()
                        + QStringLiteral("/tplogin.php?appId=%1&siteId=%2&auth-token=%3&deviceId=%4")
                              .arg(kAppId).arg(kSiteId).arg(accessToken(), getDeviceIdentifier());
    setRequest(FacebookLogin, urlEncode(url), "POST", formText.toUtf8());
}

void VelNetworkManager::initialLaunchAlertRequest()
{
    const Bundle &bundle = Bundle::mainBundle();
    auto info = [&bundle](const char *key) {
        return q(bundle.objectForInfoDictionaryKey(QLatin1String(key)).toString());
    };
    const QString url =
        recordHost()
        + QStringLiteral("/action.php?appId=%1&siteId=%2&auth-token=%3&version=%4&deviceId=%5"
                         "&platform=%6&deviceType=%7&platformVersion=%8&appVersion=%9")
              .arg(kAppId).arg(kSiteId)
              .arg(accessToken(), kApiVersion, q(getDeviceIdentifier()), QStringLiteral("ios"),
                   VelAppDelegate::isiPad() ? QStringLiteral("tablet") : QStringLiteral("phone"),
                   q(Device::currentDevice().systemVersion()), info("CFBundleVersion"))
        + QStringLiteral("&appName=%1&bundleId=%2").arg(info("CFBundleName"), info("CFBundleIdentifier"));
    // The caller sets the type (30) first.
    const int type = mReqType;
    setRequest(type, url);
}

void VelNetworkManager::requestToSearch(const QString &url)
{
    setRequest(Search, urlEncode(url));
}

void VelNetworkManager::requestForRecipeTeasers(const QString &query, int startIndex)
{
    sectionForTableView = startIndex;
    const QString url = contentHost()
                        + QStringLiteral("/4.0/search?query=%1&max-results=20&start-index=%2&type=recipe"
                                         "&auth-token=%3&filters=uid:164246&site-id=%4")
                              .arg(query).arg(startIndex).arg(accessToken()).arg(kSiteId);
    setRequest(RecipeTeasers, urlEncode(url));
}

void VelNetworkManager::requestForRecipeLikeRemove(const QString &recipeID)
{
    setRequest(LikeRemove, contentHost()
                               + QStringLiteral("/1.0/like/remove?&id=%1&auth-token=%2&uid=%3")
                                     .arg(q(recipeID), accessToken(), q(getDeviceIdentifier())));
}

void VelNetworkManager::requestForSessionIDValidation(const QString &sessionID)
{
    setRequest(SessionValidation, contentHost() + QStringLiteral("/1.0/auth/") + q(sessionID));
}

void VelNetworkManager::requestForAdsInfo()
{
    setRequest(AdsInfo, contentHost() + QStringLiteral("/1.0/ads"));
}

void VelNetworkManager::requestForFoodImageGallery(const QString &sid)
{
    setRequest(FoodImageGallery, contentHost()
                                     + QStringLiteral("/2.0/pic/list?auth-token=%1&sid=%2")
                                           .arg(foodDiaryToken(), q(sid)));
}

void VelNetworkManager::requestFoodItemDetail(const QString &itemID)
{
    setRequest(FoodItemInfo, contentHost()
                                   + QStringLiteral("/2.0/pic/doc_info?auth-token=%1&id=%2")
                                         .arg(foodDiaryToken(), q(itemID)));
}

void VelNetworkManager::requestForChannelTeaser(const QString &url)
{
    setRequest(ChannelTeaser, urlEncode(url));
}

void VelNetworkManager::requestForSpinnerCategories(const QString &url)
{
    setRequest(SpinnerCategories, url);
}

void VelNetworkManager::requestDeleteFoodItem(const QString &url)
{
    setRequest(FoodItemDelete, url);
}

void VelNetworkManager::requestForSearchCategory()
{
    const QString format = VelAppGlobals::sharedAppGlobals()
                               .mConfigDict().value(QLatin1String(VelConfigurationKey::CategoryMapperURL))
                               .toString();
    setRequest(SearchCategory,
               fillFormat(format, {QString::number(kAppId), QString::number(kSiteId),
                                   q(getDeviceIdentifier()), accessToken(), kApiVersion}));
}

void VelNetworkManager::getAppInfo(const QString &appID)
{
    setRequest(AppInfo, Settings::sharedSettings().value(SettingKey::StoreLookupHost)
                            + QStringLiteral("/lookup?id=") + q(appID));
}

void VelNetworkManager::appLoggerWithDocID(const QString &docID, const QString &eventType)
{
    const QString format = VelAppGlobals::sharedAppGlobals()
                               .mConfigDict().value(QLatin1String(VelConfigurationKey::AppLoggerURL))
                               .toString();
    setRequest(AppLogger,
               fillFormat(format, {q(getDeviceIdentifier()), q(docID), q(eventType), deviceLabel()}));
}

// ---- connection ----------------------------------------------------------------------------

void VelNetworkManager::startRequest()
{
    qCInfo(lcService).noquote() << "startRequest" << mReqType << mURLrequest.httpMethod
                                 << Log::redact(mURLrequest.url.toString());
    auto *connection = new UrlConnection(mURLrequest, this, this);
    mConnection = connection;
    connection->start();
}

void VelNetworkManager::connectionDidReceiveResponse(UrlConnection *, int statusCode)
{
    mHttpResponse = statusCode;
}

void VelNetworkManager::connectionDidReceiveData(UrlConnection *, const QByteArray &data)
{
    mRespData.append(data);
}

void VelNetworkManager::connectionDidFinishLoading(UrlConnection *)
{
    handleResponse();
    finish();
}

void VelNetworkManager::connectionDidFailWithError(UrlConnection *, const QString &error)
{
    qCInfo(lcService) << "connection:didFailWithError:" << mReqType << error;
    static const QHash<int, const char *> failures = {
        {RecipeTeasers, VelNotification::RecipeTeasersFailed},
        {ChannelTeaser, VelNotification::ChannelTeasersFailed},
        {Search, VelNotification::SearchRequestFailed},
        {RecipeDetails, VelNotification::RecipeDetailFailed},
        {FavRecipeDetail, VelNotification::FavRecipeDetailFailed},
        {FavoriteAdd, VelNotification::FavoriteAddFailed},
        {FavoriteRemove, VelNotification::FavRecipeDeleteFailed},
        {FavoriteList, VelNotification::FavListFailed},
        {FavoriteListAfterLogin, VelNotification::FavListFailed},
        {FoodImageGallery, VelNotification::ImageGalleryFailed},
        {FoodItemInfo, VelNotification::ItemDetailFailed},
        {FoodItemDelete, VelNotification::ItemDeleteFailed},
        {SpinnerCategories, VelNotification::SpinnerCategoriesDone},
        {SurpriseTeasers, VelNotification::SurpriseTeasersFailed},
        {InitialLaunchAlert, VelNotification::InitialAlertUrlFailed},
    };
    if (mReqType == ChannelCategories)
        showAlert(QStringLiteral("Brantell"), QStringLiteral("Unable to connect Server!"), nullptr,
                  QStringLiteral("OK"));
    else if (const char *name = failures.value(mReqType, nullptr))
        post(name);
    finish();
}

void VelNetworkManager::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    if (buttonIndex == 0 && mConnection) {
        mConnection->cancel();
        finish();
    }
}

void VelNetworkManager::finish()
{
    mConnection = nullptr;
    deleteLater();
}

// ---- interpretation ------------------------------------------------------------------------

bool VelNetworkManager::handleResponse()
{
    qCInfo(lcService).noquote() << "handleResponse" << mReqType << mHttpResponse
                                 << Log::redact(mRespData.left(512));
    VelNetworkManagerDelegate *d = delegate();
    if (mHttpResponse != 200) {
        if (d)
            d->didFailWithMessage(QString(), mReqType);
        return true;
    }
    m_favoriteRefused = false;
    const QVariant result = interpret();
    d = delegate(); // interpretation may have run a lot of code
    if (!d)
        return true;
    if (m_favoriteRefused)
        d->didFailWithMessage(result.toString(), mReqType);
    else
        d->didRecieveDataSuccessfully(result, mReqType);
    return true;
}

QVariant VelNetworkManager::interpret()
{
    const QByteArray &body = mRespData;
    QJsonObject root;
    const bool parsed = parseRoot(body, &root);
    auto status = [&root] { return JsonText::textForm(root.value(QLatin1String("status"))); };

    switch (mReqType) {
    case RecipeTeasers: {
        RecipeTeaserParser parser(0);
        parser.mRequestClass = 1;
        return QVariant::fromValue(parser.parserWithData(body, sectionForTableView));
    }
    case Search:
    case FavoriteList:
    case SurpriseTeasers:
    case FavoriteListAfterLogin: {
        RecipeTeaserParser parser(0);
        parser.mRequestClass = mReqType == Search ? 0 : mReqType == FavoriteList ? 2
                               : mReqType == SurpriseTeasers ? 5 : 0;
        return QVariant::fromValue(parser.parserWithData(body, 0));
    }
    case RecipeDetails: {
        RecipeDetailParser parser(0);
        parser.mRequestClass = 3;
        return QVariant::fromValue(parser.parserWithData(body));
    }
    case FavRecipeDetail: {
        RecipeDetailParser parser(0);
        parser.mRequestClass = 2;
        parser.parserWithData(body);
        return {};
    }
    case SearchCategory:
        return CategoryParser(0).parserWithData(body);
    case LikeList:
        LikeItParser(0).parserWithData(body);
        return {};
    case FoodImageGallery:
        return interpretFoodDiary(root, parsed, VelNotification::ImageGalleryFailed);
    case FoodItemInfo:
        return interpretFoodDiary(root, parsed, VelNotification::ItemDetailFailed);
    case FoodItemDelete:
        return interpretFoodDiary(root, parsed, VelNotification::ItemDeleteFailed);
    case SpinnerCategories:
        SpinnerCategoriesParser(0).parserWithData(body);
        return {};
    case ChannelCategories: {
        const std::optional<QVariantList> channels = ChannelParser(0).parserWithData(body);
        extractKeysForYuMeSDK(body);
        return channels ? QVariant(*channels) : QVariant();
    }
    case FacebookLogin:
    case VelmoLogin:
        if (parsed && status() == QLatin1String("ok") && root.contains(QLatin1String("session-id")))
            return root.value(QLatin1String("session-id")).toVariant();
        return {};
    case SessionValidation:
        return parsed && status() == QLatin1String("ok");
    case AdsInfo:
        if (parsed && status() == QLatin1String("ok") && root.contains(QLatin1String("horizontal_ads")))
            return root.value(QLatin1String("horizontal_ads")).toVariant();
        return {};
    case AppInfo:
        post(VelNotification::AppInfoDone, parsed ? root.toVariantMap() : QVariantMap());
        return {};
    case InitialLaunchAlert:
        if (parsed && status() == QLatin1String("Yes"))
            post(VelNotification::InitialAlertUrlDone,
                 root.value(QLatin1String("data")).toObject().toVariantMap());
        else
            post(VelNotification::InitialAlertUrlFailed);
        return {};
    case FavoriteAdd:
    case FavoriteRemove:
        // A refusal in a 200 answer is still a refusal: report it as a failure, with the
        // service's reason as the message.
        if (parsed && status() == QLatin1String("fail")) {
            m_favoriteRefused = true;
            return root.value(QLatin1String("data")).toObject().value(QLatin1String("description")).toString();
        }
        return {};
    default:
        return {};
    }
}

QVariant VelNetworkManager::interpretFoodDiary(const QJsonObject &root, bool parsed,
                                               const char *failedName)
{
    const QString status = JsonText::textForm(root.value(QLatin1String("status")));
    if (parsed && status == QLatin1String("ok")) {
        if (mReqType == FoodItemDelete) {
            post(VelNotification::ItemDeleteDone);
        } else {
            FoodItemDetailParser parser(0);
            parser.isFoodItemUpdate = mReqType == FoodItemInfo;
            parser.parserWithData(mRespData);
        }
    } else if (parsed && status == QLatin1String("fail")) {
        const QString code = JsonText::textForm(root.value(QLatin1String("data")).toObject().value(QLatin1String("code")));
        post(code == QLatin1String("6134") ? VelNotification::DiarySessionExpired : failedName);
    } else {
        post(failedName);
    }
    return {};
}

// ---- ad settings ---------------------------------------------------------------------------

void VelNetworkManager::extractKeysForYuMeSDK(const QByteArray &body)
{
    QJsonObject root;
    if (!parseRoot(body, &root) || root.isEmpty())
        return;
    auto &ads = YuMeInterface::sharedYuMeInterface();
    // The switches are compared as text; a value of any other kind ends the extraction there,
    // and the ad SDK is then not started either.
    auto isTrue = [](const QJsonValue &v, bool *ok) {
        *ok = v.isString();
        return v.toString() == QLatin1String("true");
    };
    auto integer = [](const QJsonValue &v, bool *ok) {
        *ok = v.isString() || v.isDouble() || v.isBool();
        return JsonText::intValue(v);
    };
    auto text = [&root](const char *key) { return JsonText::textForm(root.value(QLatin1String(key))); };
    bool ok = true;
    const auto has = [&root](const char *key) { return root.contains(QLatin1String(key)); };
    if (has("type"))
        ads.setAdType(text("type"));
    if (has("adActivation")) {
        const bool on = isTrue(root.value(QLatin1String("adActivation")), &ok);
        if (!ok)
            return;
        ads.setAdActivation(on);
    }
    if (has("adInterval")) {
        const int v = integer(root.value(QLatin1String("adInterval")), &ok);
        if (!ok)
            return;
        ads.setAdInterval(v);
    }
    if (has("adProbability")) {
        const int v = integer(root.value(QLatin1String("adProbability")), &ok);
        if (!ok)
            return;
        ads.setAdProbability(v);
    }
    if (has("adServerUrl"))
        ads.setAdServerUrl(text("adServerUrl"));
    if (has("adDomainId"))
        ads.setAdDomainID(text("adDomainId"));
    if (has("showvideoinfo")) {
        const bool on = isTrue(root.value(QLatin1String("showvideoinfo")), &ok);
        if (!ok)
            return;
        ads.setAdVideoActive(on);
    }
    if (has("showadvancedsearch")) {
        const bool on = isTrue(root.value(QLatin1String("showadvancedsearch")), &ok);
        if (!ok)
            return;
        ads.setAdSearchActive(on);
    }
    if (VelAppDelegate *app = VelAppDelegate::sharedAppDelegate())
        app->startYuMeAdSDK();
}

// ---- helpers -------------------------------------------------------------------------------

bool VelNetworkManager::checkInternet()
{
    if (Reachability::sharedReachability().isReachable())
        return true;
    showAlert(QStringLiteral("Brantell"),
              QStringLiteral("Please check your internet connectivity and try again"), nullptr,
              QStringLiteral("Alright!"));
    return false;
}

QString VelNetworkManager::urlEncode(const QString &text)
{
    return UrlEncoder::encode(text);
}

QString VelNetworkManager::getDeviceIdentifier()
{
    return Device::currentDevice().deviceIdentifier();
}

QString VelNetworkManager::htmlEntityDecode(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.remove(QLatin1String("&#13;"));
    s.remove(QLatin1String("<?xml version='1.0' encoding='utf-8'?>"));
    return s;
}

QByteArray VelNetworkManager::dataForString(const QString &text)
{
    // Non-ASCII characters have no ASCII byte; they are dropped rather than mangled.
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() < 128)
            out.append(char(c.unicode()));
    return out;
}
