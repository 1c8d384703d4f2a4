#pragma once

#include "account/VelBaseController.h"
#include "account/VelLoginFlow.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/TextField.h"

#include <QVariantMap>

class Button;

// The tablet login overlay ("MainStoryboard" / "LoginViewController"), laid over the browse
// screen by the top bar: the service's user name and password, or the social network's login
// in the system browser. Skip, a click outside the form and Escape leave without logging in.
class VelViewController : public VelBaseController,
                          public VelLoginFlowHost,
                          public AlertViewDelegate,
                          public TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr qreal kPasswordLift = 80;

    VelViewController();
    ~VelViewController() override;

    void awakeFromStoryboard() override;

    TextField *userNameTF() const { return m_userNameTF; }
    TextField *passwordTF() const { return m_passwordTF; }
    Button *loginButton() const { return m_loginButton; }
    Button *facebookButton() const { return m_facebookButton; }
    Button *skipButton() const { return m_skipButton; }
    View *loginView() const { return m_loginView; }
    QVariantMap userFBData() const { return m_flow.userFBData(); }

    void proceedToVelmoLogin(QObject *sender);
    void loginWithFacebook(QObject *sender);
    void skipTheLoginProcess(QObject *sender);
    // Escape: gives up a social login that waits for the browser, else leaves like Skip.
    void escapePressed();

    // VelLoginFlowHost
    View *loginProgressHost() override;
    void credentialRequestStarted() override;
    void credentialRequestEnded() override;
    void sessionStored(bool viaFacebook) override;
    void favoritesAfterLoginArrived(const RecipeTeaserList &favorites) override;
    void favoritesAfterLoginFailed() override;
    // AlertViewDelegate: the "Login successful!" alert.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;
    // TextFieldDelegate
    bool textFieldShouldReturn(TextField *field) override;
    void textFieldDidBeginEditing(TextField *field) override;
    void textFieldDidEndEditing(TextField *field) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadView() override;
    void viewDidLoad() override;

private:
    TextField *makeField(const QString &placeholder, qreal y);
    Button *makeButton(const QString &title, const QRectF &frame, const QColor &color);
    void liftForm(bool lifted);

    VelLoginFlow m_flow{this};

    View *m_loginView = nullptr;
    TextField *m_userNameTF = nullptr;
    TextField *m_passwordTF = nullptr;
    Button *m_loginButton = nullptr;
    Button *m_facebookButton = nullptr;
    Button *m_skipButton = nullptr;
    bool m_formLifted = false;
    // Keeps this controller alive while its "Login successful!" alert waits for the tap that
    // lets a waiting favorite be added; the overlay itself is gone by then.
    ViewControllerPtr m_keptForAlert;
};
