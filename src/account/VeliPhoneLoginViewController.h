#pragma once

#include "account/VelLoginFlow.h"
#include "account/VeliPhoneLoginDelegate.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QVariantMap>

class Button;
class Label;

// The phone login ("main_iPhone" / "VeliPhoneLoginViewController"), presented modally by the
// side menu or the category screen: the service's user name and password, or the social
// network's login in the system browser. Back, a click outside the form and Escape leave.
class VeliPhoneLoginViewController : public ViewController, public VelLoginFlowHost, public TextFieldDelegate {
    Q_OBJECT
    // The opener hands itself over by name; it is the delegate when it is a VeliPhoneLoginDelegate.
    Q_PROPERTY(QObject *delegate READ delegateObject WRITE setDelegateObject)
public:
    // Short screens lift the form while a field is edited, so the keyboard leaves it in sight.
    static constexpr qreal kShortScreenLift = 80;
    static bool isShortScreen(qreal viewHeight) { return viewHeight == 460 || viewHeight == 480; }

    VeliPhoneLoginViewController();
    ~VeliPhoneLoginViewController() override;

    VeliPhoneLoginDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VeliPhoneLoginDelegate *delegate) { m_delegate = delegate; }
    QObject *delegateObject() const { return dynamic_cast<QObject *>(delegate()); }
    void setDelegateObject(QObject *object) { m_delegate = dynamic_cast<VeliPhoneLoginDelegate *>(object); }

    QVariantMap userFBData() const { return m_flow.userFBData(); }
    View *topBarView() const { return m_topBarView; }
    Label *navigationTitle() const { return m_navigationTitle; }
    TextField *userNameTextField() const { return m_userNameTextField; }
    TextField *passwordTextField() const { return m_passwordTextField; }
    Label *loginDefaultLabel() const { return m_loginDefaultLabel; }
    Label *orLabel() const { return m_orLabel; }
    View *innerView() const { return m_innerView; }
    Button *loginButton() const { return m_loginButton; }
    Button *facebookButton() const { return m_facebookButton; }
    Button *backButton() const { return m_backButton; }

    void login(QObject *sender);
    void loginViaFacebook(QObject *sender);
    void back(QObject *sender);

    // VelLoginFlowHost
    View *loginProgressHost() override;
    void sessionStored(bool viaFacebook) override;
    void favoritesAfterLoginArrived(const RecipeTeaserList &favorites) override;
    void favoritesAfterLoginFailed() override;
    // TextFieldDelegate
    bool textFieldShouldReturn(TextField *field) override;
    void textFieldDidBeginEditing(TextField *field) override;
    void textFieldDidEndEditing(TextField *field) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildTopBar(View *root);
    void buildForm(View *root);
    TextField *makeField(const QString &placeholder, qreal y);
    Button *makeButton(const QString &title, qreal y, const QColor &color);
    void liftForm(bool lifted);

    VelLoginFlow m_flow{this};
    DelegatePtr<VeliPhoneLoginDelegate> m_delegate;
    View *m_topBarView = nullptr;
    Label *m_navigationTitle = nullptr;
    Button *m_backButton = nullptr;
    View *m_innerView = nullptr;
    Label *m_loginDefaultLabel = nullptr;
    TextField *m_userNameTextField = nullptr;
    TextField *m_passwordTextField = nullptr;
    Button *m_loginButton = nullptr;
    Label *m_orLabel = nullptr;
    Button *m_facebookButton = nullptr;
    QRectF m_formHome;
    bool m_formLifted = false;
};
