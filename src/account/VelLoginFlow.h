#pragma once

#include "account/VelFaceBookManagerDelegate.h"
#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QObject>
#include <QVariantMap>

class View;

// What a login screen adds to the shared login steps: where the progress overlay goes and how
// the screen reacts at the points where the forms differ.
class VelLoginFlowHost {
public:
    virtual ~VelLoginFlowHost() = default;
    // The view the progress overlay covers while a request runs.
    virtual View *loginProgressHost() = 0;
    // A credential request went out / its answer (or failure) is in.
    virtual void credentialRequestStarted() {}
    virtual void credentialRequestEnded() {}
    // The session id is stored and the favorites list after the login requested.
    virtual void sessionStored(bool viaFacebook) { Q_UNUSED(viaFacebook) }
    // The favorites list that follows a successful login.
    virtual void favoritesAfterLoginArrived(const RecipeTeaserList &favorites) = 0;
    // That list did not come; the viewer is logged in and has been told.
    virtual void favoritesAfterLoginFailed() {}
};

// The login steps both forms share: checking the form, the credential and social logins
// against the service, storing the session and the user, asking for the favorites list
// afterwards, and the messages of a failed attempt. The flow is the request manager's and the
// social bridge's delegate while an attempt runs.
class VelLoginFlow : public QObject, public VelNetworkManagerDelegate, public VelFaceBookManagerDelegate {
    Q_OBJECT
public:
    explicit VelLoginFlow(VelLoginFlowHost *host, QObject *parent = nullptr);

    // Asks for an empty user name or password; otherwise sends the login (when reachable).
    void loginWithCredentials(const QString &userName, const QString &password);
    // Starts a fresh social login in the system browser; progressText tells the user so.
    void loginWithFacebook(const QString &progressText);
    // Gives up a social login that still waits for the browser. False when none waits.
    bool cancelWaitingFacebookLogin();

    QVariantMap userFBData() const { return m_userFBData; }

    // VelNetworkManagerDelegate
    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;
    // VelFaceBookManagerDelegate
    void userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData) override;
    View *progressOverlayHost() override;

    // Form values go out percent-encoded, so "&", "=" and "+" reach the service intact.
    static QString formValue(const QString &text);

private:
    void showProgress(const QString &text = QString());
    void hideProgress();
    void credentialLoginAnswered(const QString &sessionID);
    void facebookLoginAnswered(const QString &sessionID);
    void requestFavoritesAfterLogin();
    void favoritesAfterLoginFailed();

    DelegatePtr<VelLoginFlowHost> m_host;
    QString m_userName;
    QString m_password;
    QVariantMap m_userFBData;
    bool m_awaitingFavorites = false; // logged in, the favorites list not answered yet
};
