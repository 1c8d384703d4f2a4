/*
 * Builds each request through VelEndpoints, runs it on one UrlConnection and, once the connection
 * ends, reads the answer by the request type held in mReqType. Response bytes collect in mRespData
 * and the status in mHttpResponse. A finished load runs handleResponse, which interprets the body
 * and calls the delegate; a broken connection posts that type's failure notification instead.
 * Results leave by two routes, delegate calls and NotificationCenter posts, some of them made by
 * the parsers. Every ending path runs finish(), which schedules the manager's own deletion, so the
 * object does not outlive the handling of its request.
 */
#include "service/VelNetworkManager.h"

#include "model/CategoryParser.h"
#include "model/ChannelParser.h"
#include "model/FoodItemDetailParser.h"
#include "model/JsonText.h"
#include "model/LikeItParser.h"
#include "model/RecipeDetailParser.h"
#include "model/RecipeTeaserParser.h"
#include "model/SpinnerCategoriesParser.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlEncoder.h"
#include "service/VelEndpoints.h"
#include "service/VelRequestType.h"
#include "service/VelServiceNotifications.h"

#include <QJsonObject>

using enum VelRequestType;

namespace {

// Copies into *root only on success, so for a body that is not a JSON object root keeps what the
// caller passed (an empty object in interpret) and false is returned.
bool parseRoot(const QByteArray &body, QJsonObject *root)
{
    std::optional<QJsonObject> parsed = JsonText::parseObject(body, "VelNetworkManager");
    if (parsed)
        *root = *parsed;
    return parsed.has_value();
}

// Posts with no sender; userInfo is left out unless a map is given, as for every failure
// notification.
void post(const char *name, std::optional<QVariantMap> userInfo = std::nullopt)
{
    NotificationCenter::defaultCenter().postNotification(QLatin1String(name), nullptr,
                                                         std::move(userInfo));
}

// The request type as the logs name it, "FavoriteAdd(9)".
QString typeName(VelRequestType type)
{
    using enum VelRequestType;
    // Built once on first use. A type missing from the table logs as "?", so an unlisted 6 logs as
    // "?(6)".
    static const QHash<int, const char *> names = {
        {int(RecipeTeasers), "RecipeTeasers"}, {int(ChannelTeaser), "ChannelTeaser"}, {int(Search), "Search"},
        {int(RecipeDetails), "RecipeDetails"}, {int(FavRecipeDetail), "FavRecipeDetail"},
        {int(SearchCategory), "SearchCategory"}, {int(LikeRemove), "LikeRemove"}, {int(LikeList), "LikeList"},
        {int(FavoriteAdd), "FavoriteAdd"}, {int(FavoriteRemove), "FavoriteRemove"},
        {int(FavoriteList), "FavoriteList"}, {int(FoodImageGallery), "FoodImageGallery"},
        {int(FoodItemInfo), "FoodItemInfo"}, {int(FoodItemDelete), "FoodItemDelete"},
        {int(SpinnerCategories), "SpinnerCategories"}, {int(ChannelCategories), "ChannelCategories"},
        {int(FacebookLogin), "FacebookLogin"}, {int(SessionValidation), "SessionValidation"},
        {int(VelmoLogin), "VelmoLogin"}, {int(AdsInfo), "AdsInfo"}, {int(AppInfo), "AppInfo"},
        {int(AppLogger), "AppLogger"}, {int(SurpriseTeasers), "SurpriseTeasers"}, {int(LogOut), "LogOut"},
        {int(FavoriteListAfterLogin), "FavoriteListAfterLogin"}, {int(InitialLaunchAlert), "InitialLaunchAlert"},
    };
    return QStringLiteral("%1(%2)").arg(QLatin1String(names.value(int(type), "?"))).arg(int(type));
}

} // namespace

VelNetworkManager::VelNetworkManager(QObject *parent) : QObject(parent) {}

// Cancels a connection still running, for example when the manager is deleted before an answer.
// mConnection is a QPointer, so a connection already destroyed reads null here.
VelNetworkManager::~VelNetworkManager()
{
    if (mConnection)
        mConnection->cancel();
}

// A QObject delegate is watched through m_delegateGuard, so once it is destroyed this returns null
// rather than a dangling pointer. A delegate that is not a QObject can't be watched and is
// returned as set, so it has to outlive the request.
VelNetworkManagerDelegate *VelNetworkManager::delegate() const
{
    if (m_delegateIsQObject && m_delegateGuard.isNull())
        return nullptr; // the screen has gone away
    return m_delegate;
}

// dynamic_cast finds the QObject base of a delegate that has one, even through multiple
// inheritance. A null or plain delegate leaves the guard null and m_delegateIsQObject false.
void VelNetworkManager::setDelegate(VelNetworkManagerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_delegateIsQObject = !m_delegateGuard.isNull();
}

// ---- request operations --------------------------------------------------------------------

VelEndpoints VelNetworkManager::endpoints()
{
    // Reads the current endpoint settings on every request, so a change of settings applies from
    // the next request sent.
    return VelEndpoints(VelEndpointSettings::current());
}

void VelNetworkManager::send(const VelRequest &request)
{
    // The type is stored before the connection starts because every later callback and interpret()
    // switch on mReqType.
    mReqType = request.type;
    // A text that is not a valid URL leaves the request without one; the connection then fails
    // and the failure is reported like any other.
    mURLrequest = UrlRequest{QUrl::fromEncoded(request.url.toUtf8(), QUrl::StrictMode), request.method,
                             request.body, {}};
    startRequest();
}

void VelNetworkManager::requestForChannelCategories() { send(endpoints().channelCategories()); }
void VelNetworkManager::requestForRecipeDetail(const QString &recipeID) { send(endpoints().recipeDetail(recipeID)); }

void VelNetworkManager::requestForFavRecipeDetail(const QString &recipeID)
{
    mRecipeID = recipeID;
    send(endpoints().favRecipeDetail(recipeID));
}

void VelNetworkManager::requestForFavoriteItemAdd(const QString &videoId, const QString &sessionID)
{
    send(endpoints().favoriteAdd(videoId, sessionID));
}

void VelNetworkManager::requestForFavRecipeDeleteWithSessionID(const QString &sessionID, const QString &videoId)
{
    send(endpoints().favoriteRemove(sessionID, videoId));
}

// The endpoint variant comes from mReqType, so a caller who wants FavoriteListAfterLogin (29) sets
// the type before calling. Otherwise the type in hand (RecipeTeasers by default) picks the plain
// list.
void VelNetworkManager::requestForFavList() { send(endpoints().favoriteList(mReqType == FavoriteListAfterLogin)); }
void VelNetworkManager::requestForLogOut(const QString &sessionID) { send(endpoints().logOut(sessionID)); }
void VelNetworkManager::requestForVelmoLoginWithURL(const QString &formText) { send(endpoints().credentialLogin(formText)); }
void VelNetworkManager::requestForSessionIDwithFbID(const QString &formText) { send(endpoints().socialLogin(formText)); }
// The caller sets the type (30) first.
void VelNetworkManager::initialLaunchAlertRequest() { send(endpoints().launchMessage(mReqType)); }
void VelNetworkManager::requestToSearch(const QString &url) { send(endpoints().search(url)); }

void VelNetworkManager::requestForRecipeTeasers(const QString &query, int startIndex)
{
    // Remembered because interpret() passes the same start index to the teaser parser once the
    // answer arrives.
    sectionForTableView = startIndex;
    send(endpoints().recipeTeasers(query, startIndex));
}

void VelNetworkManager::requestForRecipeLikeRemove(const QString &recipeID) { send(endpoints().likeRemove(recipeID)); }
void VelNetworkManager::requestForSessionIDValidation(const QString &sessionID) { send(endpoints().sessionValidation(sessionID)); }
void VelNetworkManager::requestForAdsInfo() { send(endpoints().adsInfo()); }
void VelNetworkManager::requestForFoodImageGallery(const QString &sid) { send(endpoints().foodImageGallery(sid)); }
void VelNetworkManager::requestFoodItemDetail(const QString &itemID) { send(endpoints().foodItemDetail(itemID)); }
void VelNetworkManager::requestForChannelTeaser(const QString &url) { send(endpoints().channelTeaser(url)); }
void VelNetworkManager::requestForSpinnerCategories(const QString &url) { send(endpoints().spinnerCategories(url)); }
void VelNetworkManager::requestDeleteFoodItem(const QString &url) { send(endpoints().deleteFoodItem(url)); }
void VelNetworkManager::requestForSearchCategory() { send(endpoints().searchCategory()); }
void VelNetworkManager::getAppInfo(const QString &appID) { send(endpoints().appInfo(appID)); }

void VelNetworkManager::appLoggerWithDocID(const QString &docID, const QString &eventType)
{
    send(endpoints().appLogger(docID, eventType));
}

// ---- connection ----------------------------------------------------------------------------

void VelNetworkManager::startRequest()
{
    qCInfo(lcService).noquote() << "startRequest" << typeName(mReqType) << mURLrequest.httpMethod
                                 << Log::redact(mURLrequest.url.toString());
    // The manager hands itself to the connection, which reports back through the
    // UrlConnectionDelegate overrides below.
    auto *connection = new UrlConnection(mURLrequest, this, this);
    mConnection = connection;
    connection->start();
}

void VelNetworkManager::connectionDidReceiveResponse(UrlConnection *, int statusCode)
{
    // Only the last status code is kept. handleResponse treats anything but 200 as a failure.
    mHttpResponse = statusCode;
}

void VelNetworkManager::connectionDidReceiveData(UrlConnection *, const QByteArray &data)
{
    // Chunks are appended in arrival order; nothing is parsed until loading has finished.
    mRespData.append(data);
}

void VelNetworkManager::connectionDidFinishLoading(UrlConnection *)
{
    // Interpretation runs before finish. Because finish only schedules deletion, the manager stays
    // valid until control returns to the event loop.
    handleResponse();
    finish();
}

void VelNetworkManager::connectionDidFailWithError(UrlConnection *, const QString &error)
{
    qCInfo(lcService).noquote() << "connection:didFailWithError:" << typeName(mReqType) << error;
    // The notification posted for each request type that got no answer at all. Types not listed
    // here (the logins, LogOut, AdsInfo, AppInfo, AppLogger, LikeRemove, LikeList) post nothing.
    static const QHash<int, const char *> failures = {
        {int(RecipeTeasers), VelNotification::RecipeTeasersFailed},
        {int(ChannelTeaser), VelNotification::ChannelTeasersFailed},
        {int(Search), VelNotification::SearchRequestFailed},
        {int(RecipeDetails), VelNotification::RecipeDetailFailed},
        {int(FavRecipeDetail), VelNotification::FavRecipeDetailFailed},
        {int(FavoriteAdd), VelNotification::FavoriteAddFailed},
        {int(FavoriteRemove), VelNotification::FavRecipeDeleteFailed},
        {int(FavoriteList), VelNotification::FavListFailed},
        {int(FavoriteListAfterLogin), VelNotification::FavListFailed},
        {int(FoodImageGallery), VelNotification::ImageGalleryFailed},
        {int(FoodItemInfo), VelNotification::ItemDetailFailed},
        {int(FoodItemDelete), VelNotification::ItemDeleteFailed},
        {int(SpinnerCategories), VelNotification::SpinnerCategoriesDone},
        {int(SurpriseTeasers), VelNotification::SurpriseTeasersFailed},
        {int(InitialLaunchAlert), VelNotification::InitialAlertUrlFailed},
    };
    // ChannelCategories gets an alert instead of a notification.
    if (mReqType == ChannelCategories) {
        showAlert(alertTitle(), QStringLiteral("Unable to connect Server!"), nullptr,
                  QStringLiteral("OK"));
    } else if (mReqType == SearchCategory) {
        // No notification tells of this one, and the search screen waits for it behind its
        // progress overlay with its close button off.
        if (VelNetworkManagerDelegate *d = delegate())
            d->didFailWithMessage(error, mReqType);
    } else if (const char *name = failures.value(int(mReqType), nullptr))
        post(name);
    // Every failure also reaches didFailToConnectWithRequestType, after whatever was posted above.
    // A SearchCategory failure therefore reaches the delegate twice: first by message, then by
    // type.
    if (VelNetworkManagerDelegate *d = delegate())
        d->didFailToConnectWithRequestType(mReqType);
    finish();
}

// A click on button 0 while a connection runs cancels it and ends the manager. When mConnection is
// already null the click is ignored, which keeps finish from running twice.
void VelNetworkManager::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    if (buttonIndex == 0 && mConnection) {
        mConnection->cancel();
        finish();
    }
}

// Clearing mConnection makes the destructor and a later alert click see nothing to cancel.
// deleteLater defers deletion, so the connection callback still on the stack returns into a live
// object.
void VelNetworkManager::finish()
{
    mConnection = nullptr;
    deleteLater();
}

// ---- interpretation ------------------------------------------------------------------------

bool VelNetworkManager::handleResponse()
{
    // Logs at most the first 512 bytes of the body, redacted.
    qCInfo(lcService).noquote() << "handleResponse" << typeName(mReqType) << mHttpResponse
                                 << Log::redact(mRespData.left(512));
    VelNetworkManagerDelegate *d = delegate();
    // Any status other than 200 fails with an empty message and skips interpretation, so no parser
    // runs and interpret() posts nothing. This includes 0, when no response header came.
    if (mHttpResponse != 200) {
        if (d)
            d->didFailWithMessage(QString(), mReqType);
        return true;
    }
    // Reset before interpret(), which sets it only through refusal().
    m_refused = false;
    const QVariant result = interpret();
    // The delegate is read again after each step that runs outside code. A QObject delegate
    // destroyed meanwhile reads null, and the calls after that are skipped.
    d = delegate(); // interpretation may have run a lot of code
    // Ad settings reach the delegate ahead of the data. Only a ChannelCategories answer fills
    // m_adSettings.
    if (d && m_adSettings) {
        d->didReceiveAdSettings(*m_adSettings);
        d = delegate();
    }
    if (!d)
        return true;
    // A refusal sends the service's description as the message. Otherwise the interpreted value
    // goes out as success, even when it is an invalid QVariant.
    if (m_refused)
        d->didFailWithMessage(result.toString(), mReqType);
    else
        d->didRecieveDataSuccessfully(result, mReqType);
    return true;
}

// Each case returns the value handed to the delegate. Cases that return an empty QVariant deliver
// their result through parsers or notifications instead. root stays an empty object for a body
// that is not JSON, so every status test here is also guarded by parsed.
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
        // sectionForTableView is the startIndex given to requestForRecipeTeasers.
        return QVariant::fromValue(parser.parserWithData(body, sectionForTableView));
    }
    case Search:
    case FavoriteList:
    case SurpriseTeasers:
    case FavoriteListAfterLogin: {
        // A refused list (an expired session) is no empty list: report it as a failure.
        if (mReqType != SurpriseTeasers && parsed && status() == QLatin1String("fail"))
            return refusal(root);
        RecipeTeaserParser parser(0);
        // Search and FavoriteListAfterLogin both use class 0, FavoriteList uses 2 and
        // SurpriseTeasers uses 5. Every list here is parsed from index 0.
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
        // The parse result is discarded, and the delegate receives an empty QVariant.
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
        // The same body is read a second time, for the ad settings that handleResponse sends ahead
        // of the channels.
        m_adSettings = AdSettings::fromChannelListAnswer(body);
        // A failed channel parse yields an invalid QVariant, which is still delivered as success.
        return channels ? QVariant(*channels) : QVariant();
    }
    case FacebookLogin:
    case VelmoLogin:
        // A session id is returned only when status is "ok" and the key exists. Any other answer
        // gives an empty QVariant, which still reaches the delegate as a success.
        if (parsed && status() == QLatin1String("ok") && root.contains(QLatin1String("session-id")))
            return root.value(QLatin1String("session-id")).toVariant();
        return {};
    case SessionValidation:
        // A bool QVariant, false for any body that is not a JSON object whose status is "ok".
        return parsed && status() == QLatin1String("ok");
    case AdsInfo:
        if (parsed && status() == QLatin1String("ok") && root.contains(QLatin1String("horizontal_ads")))
            return root.value(QLatin1String("horizontal_ads")).toVariant();
        return {};
    case AppInfo:
        // Carries the whole parsed object, or an empty map when the body is not JSON.
        post(VelNotification::AppInfoDone, parsed ? root.toVariantMap() : QVariantMap());
        return {};
    case InitialLaunchAlert:
        // Only a status of "Yes" counts. Any other answer, including a body that is not JSON,
        // posts the failure notification.
        if (parsed && status() == QLatin1String("Yes"))
            post(VelNotification::InitialAlertUrlDone,
                 root.value(QLatin1String("data")).toObject().toVariantMap());
        else
            post(VelNotification::InitialAlertUrlFailed);
        return {};
    case FavoriteAdd:
    case FavoriteRemove:
        // A refusal in a 200 answer is still a refusal.
        if (parsed && status() == QLatin1String("fail"))
            return refusal(root);
        return {};
    // Types with no case here, such as ChannelTeaser, LikeRemove, AppLogger and LogOut, deliver an
    // empty QVariant.
    default:
        return {};
    }
}

// Marks the answer as a failure, with the service's reason as the message.
QVariant VelNetworkManager::refusal(const QJsonObject &root)
{
    // A missing "data" or "description" gives an empty message, since toObject and toString return
    // empty values for absent keys.
    m_refused = true;
    return root.value(QLatin1String("data")).toObject().value(QLatin1String("description")).toString();
}

// Status "ok" either announces the deletion or runs the detail parser, with isFoodItemUpdate set
// for FoodItemInfo only. Status "fail" with data.code "6134" posts DiarySessionExpired. Any other
// failure, or a body that is not JSON, posts failedName.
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
            // The parser reads the raw body again, not root.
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

// ---- helpers -------------------------------------------------------------------------------

bool VelNetworkManager::checkInternet()
{
    // Only reachability is tested. When it fails, the user sees an alert with no delegate and
    // false is returned.
    if (Reachability::sharedReachability().isReachable())
        return true;
    showAlert(alertTitle(),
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
    // Order matters: the quote entities are decoded before &amp;, so "&amp;quot;" ends as
    // "&quot;". "&#13;" and the XML declaration are removed outright.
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
    // At most one byte per UTF-16 unit, since only units below 128 are kept. For example, "café"
    // gives the 3 bytes "caf".
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() < 128)
            out.append(char(c.unicode()));
    return out;
}
