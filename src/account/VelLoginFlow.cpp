/*
 * Runs a login attempt for either login form and stores its result. A credential login checks the
 * form, keeps the name and password until the service answers, then stores the session id, the
 * name and the password. A social login makes this flow the shared bridge's delegate and reopens
 * its session; the profile then goes to the service in exchange for a session id. Every service
 * answer comes back through didRecieveDataSuccessfully and is dispatched by its request type. A
 * successful login then asks for the favorites list, and m_awaitingFavorites turns away new
 * attempts until that list answers or fails.
 */
#include "account/VelLoginFlow.h"

#include "account/VelFaceBookManager.h"
#include "app/VelAppGlobals.h"
#include "app/VelUsageEvents.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressOverlay.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "service/VelUserDefaultsKeys.h"

#include <QUrl>

VelLoginFlow::VelLoginFlow(VelLoginFlowHost *host, QObject *parent) : QObject(parent), m_host(host) {}

QString VelLoginFlow::formValue(const QString &text)
{
    // Everything except letters, digits and "-._~" is escaped, e.g. "a&b=c d" becomes
    // "a%26b%3Dc%20d".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

View *VelLoginFlow::progressOverlayHost()
{
    // Without a host, showProgress and hideProgress do nothing.
    return m_host ? m_host->loginProgressHost() : nullptr;
}

void VelLoginFlow::showProgress(const QString &text)
{
    View *host = progressOverlayHost();
    ProgressOverlay *overlay = host ? ProgressOverlay::showOverlayAddedTo(host, true) : nullptr;
    // An empty text leaves the overlay unlabelled, as in the credential and favorites steps.
    if (overlay && !text.isEmpty())
        overlay->setLabelText(text);
}

void VelLoginFlow::hideProgress()
{
    if (View *host = progressOverlayHost())
        ProgressOverlay::hideOverlayForView(host, true);
}

// ---- Credentials -----------------------------------------------------------------------------

void VelLoginFlow::loginWithCredentials(const QString &userName, const QString &password)
{
    // A login is already stored and its favorites list is still pending, so a new attempt would
    // start a second session.
    if (m_awaitingFavorites)
        return;
    if (userName.isEmpty()) {
        showAlert(alertTitle(), QStringLiteral("Please enter Username"), nullptr, QStringLiteral("OK"));
        return;
    }
    if (password.isEmpty()) {
        showAlert(alertTitle(), QStringLiteral("Please enter Password"), nullptr, QStringLiteral("OK"));
        return;
    }
    if (!VelNetworkManager::checkInternet())
        return;
    // The password is kept only until the answer, then moved to the credential store or dropped.
    m_userName = userName;
    m_password = password;
    if (m_host)
        m_host->credentialRequestStarted();
    showProgress();
    auto *manager = new VelNetworkManager();
    // The delegate is set before the request goes out, so its answer reaches
    // didRecieveDataSuccessfully below.
    manager->setDelegate(this);
    manager->requestForVelmoLoginWithURL(
        QStringLiteral("user=%1&pass=%2").arg(formValue(userName), formValue(password)));
}

void VelLoginFlow::credentialLoginAnswered(const QString &sessionID)
{
    // Taking the password out clears the member on both the rejected and the accepted path.
    const QString password = std::exchange(m_password, QString());
    // An empty id means the service refused the name and password.
    if (sessionID.isEmpty()) {
        if (m_host)
            m_host->credentialRequestEnded();
        showAlert(alertTitle(), QStringLiteral("Login unsuccessful, please try again!"), nullptr, QStringLiteral("Ok"));
        return;
    }
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(sessionID, QLatin1String(VelUserDefaultsKey::SessionID));
    defaults.setObject(m_userName, QLatin1String(VelUserDefaultsKey::VelmoUsername));
    // The password goes to the credential store, not to the user defaults.
    CredentialStore::sharedStore().setPassword(QLatin1String(VelUserDefaultsKey::VelmoPassword), password);
    VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginCredentials));
    // credentialRequestEnded is not called here; the host hears it only when the favorites list
    // answers or fails.
    requestFavoritesAfterLogin();
    if (m_host)
        m_host->sessionStored(false);
}

// ---- Social network --------------------------------------------------------------------------

void VelLoginFlow::loginWithFacebook(const QString &progressText)
{
    if (m_awaitingFavorites)
        return;
    if (!VelNetworkManager::checkInternet())
        return;
    showProgress(progressText);
    VelFaceBookManager &facebook = VelFaceBookManager::sharedManager();
    // The flow becomes the delegate before the session opens, so the profile callback reaches it.
    // Closing first drops any earlier token, so the browser always asks again; the outcome arrives
    // through callbacks rather than through the return value.
    facebook.setDelegate(this);
    facebook.closeActiveSessionAndClearToken();
    facebook.openSessionWithAllowLoginUI(true);
}

bool VelLoginFlow::cancelWaitingFacebookLogin()
{
    VelFaceBookManager &facebook = VelFaceBookManager::sharedManager();
    SocialSession *session = facebook.activeSession();
    // Only a session that is still opening, and only one this flow started, is cancelled; another
    // screen's login is left alone.
    if (session->state() != SocialSession::State::Opening || facebook.delegate() != this)
        return false;
    session->cancel();
    return true;
}

void VelLoginFlow::userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData)
{
    // A failed profile request becomes an empty map, so id, email and name go out as empty
    // strings.
    m_userFBData = userData.value_or(QVariantMap());
    if (!VelNetworkManager::checkInternet()) {
        // No request follows, so the overlay shown by loginWithFacebook has to be hidden here.
        hideProgress();
        return;
    }
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    // The provider's token lets the service check that the id is the viewer's own.
    const QString token = VelFaceBookManager::sharedManager().activeSession()->accessToken();
    // e.g. id "42", name "Ann Lee" and token "t" give
    // "id=42&service=facebook&email=&username=Ann%20Lee&access_token=t".
    manager->requestForSessionIDwithFbID(QStringLiteral("id=%1&service=facebook&email=%2&username=%3&access_token=%4")
                                             .arg(formValue(m_userFBData.value(QStringLiteral("id")).toString()),
                                                  formValue(m_userFBData.value(QStringLiteral("email")).toString()),
                                                  formValue(m_userFBData.value(QStringLiteral("name")).toString()),
                                                  formValue(token)));
}

void VelLoginFlow::facebookLoginAnswered(const QString &sessionID)
{
    if (sessionID.isEmpty()) {
        showAlert(alertTitle(), QStringLiteral("Login unsuccessful, please try again!"), nullptr, QStringLiteral("Ok"));
        return;
    }
    VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginFacebook));
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString id = m_userFBData.value(QStringLiteral("id")).toString();
    const QString name = m_userFBData.value(QStringLiteral("name")).toString();
    defaults.setObject(id, QLatin1String(VelUserDefaultsKey::FBUID));
    // Without a name the id stands in, e.g. id "42" and name "" store "42".
    defaults.setObject(name.isEmpty() ? id : name, QLatin1String(VelUserDefaultsKey::FBUserName));
    defaults.setObject(sessionID, QLatin1String(VelUserDefaultsKey::SessionID));
    // The global session id is read back from the defaults, so both hold the same value.
    VelAppGlobals::sharedAppGlobals().setMSessionID(defaults.stringForKey(QLatin1String(VelUserDefaultsKey::SessionID)));
    requestFavoritesAfterLogin();
    if (m_host)
        m_host->sessionStored(true);
}

// ---- Answers ---------------------------------------------------------------------------------

// The form stays busy until the list answers: a second tap meanwhile would open a second
// session that nothing ever logs out.
void VelLoginFlow::requestFavoritesAfterLogin()
{
    if (!VelNetworkManager::checkInternet()) {
        favoritesAfterLoginFailed();
        return;
    }
    showProgress();
    // Cleared again either in the FavoriteListAfterLogin answer or in favoritesAfterLoginFailed.
    m_awaitingFavorites = true;
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    // This request type routes the answer to the FavoriteListAfterLogin case below.
    manager->mReqType = VelRequestType::FavoriteListAfterLogin;
    manager->requestForFavList();
}

void VelLoginFlow::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    // Every answer hides the overlay first; a successful login shows it again in
    // requestFavoritesAfterLogin.
    hideProgress();
    switch (requestType) {
    case VelRequestType::VelmoLogin:
        credentialLoginAnswered(data.toString());
        break;
    case VelRequestType::FacebookLogin:
        facebookLoginAnswered(data.toString());
        break;
    case VelRequestType::FavoriteListAfterLogin:
        m_awaitingFavorites = false;
        if (m_host) {
            // The busy state of the form ends before the host receives the list.
            m_host->credentialRequestEnded();
            m_host->favoritesAfterLoginArrived(data.value<RecipeTeaserList>());
        }
        break;
    default:
        break;
    }
}

void VelLoginFlow::didFailWithMessage(const QString &, VelRequestType requestType)
{
    hideProgress();
    // The service's message is ignored; each case shows its own fixed text.
    if (requestType == VelRequestType::FavoriteListAfterLogin) {
        favoritesAfterLoginFailed();
    } else if (requestType == VelRequestType::FacebookLogin) {
        // A refused social login is only counted; the viewer sees no alert and the host is not
        // told.
        VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginFacebookFailed));
    } else if (requestType == VelRequestType::VelmoLogin) {
        m_password.clear();
        if (m_host)
            m_host->credentialRequestEnded();
        showAlert(alertTitle(), QStringLiteral("Invalid Username/Password!"), nullptr, QStringLiteral("OK"));
        VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginCredentialsFailed));
    }
}

// The service went away between the reachability check and the answer: the same alert as a
// failed check, and the form back as it was.
void VelLoginFlow::didFailToConnectWithRequestType(VelRequestType requestType)
{
    // favoritesAfterLoginFailed hides the overlay itself.
    if (requestType == VelRequestType::FavoriteListAfterLogin) {
        favoritesAfterLoginFailed();
        return;
    }
    if (requestType != VelRequestType::VelmoLogin && requestType != VelRequestType::FacebookLogin)
        return;
    hideProgress();
    m_password.clear();
    if (m_host)
        m_host->credentialRequestEnded();
    showAlert(alertTitle(), QStringLiteral("Please check your internet connectivity and try again"), nullptr,
              QStringLiteral("Alright!"));
}

void VelLoginFlow::favoritesAfterLoginFailed()
{
    // Unlike the other failures, the session stays stored; only the busy state ends.
    m_awaitingFavorites = false;
    hideProgress();
    showAlert(alertTitle(), QStringLiteral("You are logged in, but your favorites could not be loaded. Please try again later."),
              nullptr, QStringLiteral("OK"));
    if (m_host) {
        m_host->credentialRequestEnded();
        m_host->favoritesAfterLoginFailed();
    }
}
