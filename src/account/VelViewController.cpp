#include "account/VelViewController.h"

#include "account/VelFaceBookManager.h"
#include "account/VelMainScreen.h"
#include "account/VelTopBarController.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "service/VelUserDefaultsKeys.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"

#include <QKeyEvent>
#include <QUrl>

namespace {
const auto kTitle = QStringLiteral("Brantell");
const QRectF kFormFrame(302, 190, 420, 340);

// Form values go out percent-encoded, so "&", "=" and "+" in a password reach the service intact.
QString formValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

VelViewController::VelViewController() = default;
VelViewController::~VelViewController() = default;

void VelViewController::awakeFromStoryboard()
{
    VelBaseController::awakeFromStoryboard();
    if (VelTopBarController *bar = topBarController())
        bar->setIsTopBarControllerHidden(true);
}

void VelViewController::loadView()
{
    auto *backdrop = new View(QRectF(0, 0, 1024, 768));
    backdrop->setBackgroundColor(QColor(0, 0, 0, 150));
    setView(backdrop);
}

void VelViewController::viewDidLoad()
{
    VelBaseController::viewDidLoad();
    View *backdrop = view();

    m_loginView = new View(kFormFrame);
    m_loginView->setBackgroundColor(QColor(44, 47, 56));
    m_loginView->setCornerRadius(8);
    backdrop->addSubview(m_loginView);

    auto *title = new Label(QRectF(30, 18, 280, 34));
    title->setText(QStringLiteral("Login"));
    title->setFont(Fonts::font(QStringLiteral("TitilliumWeb-Regular"), 24));
    title->setTextColor(Qt::white);
    m_loginView->addSubview(title);

    m_skipButton = makeButton(QStringLiteral("Skip"), QRectF(320, 18, 80, 32), QColor(0, 0, 0, 0));
    m_skipButton->addTarget(Control::TouchUpInside, [this](Control *s) { skipTheLoginProcess(s); });

    m_userNameTF = makeField(QStringLiteral("Username"), 70);
    m_passwordTF = makeField(QStringLiteral("Password"), 122);
    m_passwordTF->setSecureTextEntry(true);

    m_loginButton = makeButton(QStringLiteral("Login"), QRectF(30, 182, 360, 44), QColor(201, 179, 21));
    m_loginButton->addTarget(Control::TouchUpInside, [this](Control *s) { proceedToVelmoLogin(s); });

    auto *orLabel = new Label(QRectF(30, 232, 360, 22));
    orLabel->setText(QStringLiteral("or"));
    orLabel->setTextAlignment(Label::Alignment::Center);
    orLabel->setTextColor(QColor(191, 200, 218));
    m_loginView->addSubview(orLabel);

    m_facebookButton = makeButton(QStringLiteral("Login with Facebook"), QRectF(30, 260, 360, 44),
                                  QColor(59, 89, 152));
    m_facebookButton->addTarget(Control::TouchUpInside, [this](Control *s) { loginWithFacebook(s); });

    // A click on the dimmed backdrop (not on the form) leaves like Skip.
    auto *outside = new TapGestureRecognizer([this](TapGestureRecognizer *) { skipTheLoginProcess(nullptr); });
    outside->setShouldReceiveTouch([backdrop](TapGestureRecognizer *, View *touched) { return touched == backdrop; });
    backdrop->addGestureRecognizer(outside);
    // Escape reaches the backdrop from whichever field has the focus (they leave it unused).
    backdrop->installEventFilter(this);

    m_userNameTF->becomeFirstResponder();
}

TextField *VelViewController::makeField(const QString &placeholder, qreal y)
{
    auto *field = new TextField(QRectF(30, y, 360, 40));
    field->setPlaceholder(placeholder);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setFont(Fonts::systemFont(16));
    field->setDelegate(this);
    m_loginView->addSubview(field);
    return field;
}

Button *VelViewController::makeButton(const QString &title, const QRectF &frame, const QColor &color)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleColor(QColor(150, 150, 150), Control::Disabled);
    button->titleLabel()->setFont(Fonts::font(QStringLiteral("TitilliumWeb-Regular"), 17));
    button->setBackgroundColor(color);
    button->setCornerRadius(4);
    m_loginView->addSubview(button);
    return button;
}

void VelViewController::showProgress(const QString &text)
{
    ProgressOverlay *overlay = ProgressOverlay::showOverlayAddedTo(view(), true);
    if (overlay && !text.isEmpty())
        overlay->setLabelText(text);
}

void VelViewController::hideProgress()
{
    if (isViewLoaded())
        ProgressOverlay::hideOverlayForView(view(), true);
}

View *VelViewController::progressOverlayHost()
{
    return isViewLoaded() ? view() : nullptr;
}

// ---- Credentials -----------------------------------------------------------------------------

void VelViewController::proceedToVelmoLogin(QObject *)
{
    view()->endEditing(true);
    if (m_userNameTF->text().isEmpty()) {
        showAlert(kTitle, QStringLiteral("Please enter Username"), nullptr, QStringLiteral("OK"));
        return;
    }
    if (m_passwordTF->text().isEmpty()) {
        showAlert(kTitle, QStringLiteral("Please enter Password"), nullptr, QStringLiteral("OK"));
        return;
    }
    if (!VelNetworkManager::checkInternet())
        return;
    m_loginButton->setEnabled(false);
    showProgress();
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForVelmoLoginWithURL(
        QStringLiteral("user=%1&pass=%2").arg(formValue(m_userNameTF->text()), formValue(m_passwordTF->text())));
}

void VelViewController::credentialLoginAnswered(const QString &sessionID)
{
    m_loginButton->setEnabled(true);
    if (sessionID.isEmpty()) {
        showAlert(kTitle, QStringLiteral("Login unsuccessful, please try again!"), nullptr, QStringLiteral("Ok"));
        return;
    }
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(sessionID, QLatin1String(VelUserDefaultsKey::SessionID));
    defaults.setObject(m_userNameTF->text(), QLatin1String(VelUserDefaultsKey::VelmoUsername));
    CredentialStore::sharedStore().setPassword(QLatin1String(VelUserDefaultsKey::VelmoPassword), m_passwordTF->text());
    requestFavoritesAfterLogin();
    VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginCredentials));
}

// ---- Social network --------------------------------------------------------------------------

void VelViewController::loginWithFacebook(QObject *)
{
    view()->endEditing(true);
    if (!VelNetworkManager::checkInternet())
        return;
    showProgress(QStringLiteral("Finish the login in your web browser\n(Esc cancels)"));
    VelFaceBookManager &facebook = VelFaceBookManager::sharedManager();
    facebook.setDelegate(this);
    facebook.closeActiveSessionAndClearToken();
    facebook.openSessionWithAllowLoginUI(true);
}

void VelViewController::userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData)
{
    m_userFBData = userData.value_or(QVariantMap());
    if (!VelNetworkManager::checkInternet()) {
        hideProgress();
        return;
    }
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForSessionIDwithFbID(QStringLiteral("id=%1&service=facebook&email=%2&username=%3")
                                             .arg(formValue(m_userFBData.value(QStringLiteral("id")).toString()),
                                                  formValue(m_userFBData.value(QStringLiteral("email")).toString()),
                                                  formValue(m_userFBData.value(QStringLiteral("name")).toString())));
}

void VelViewController::facebookLoginAnswered(const QString &sessionID)
{
    if (sessionID.isEmpty()) {
        showAlert(kTitle, QStringLiteral("Login unsuccessful, please try again!"), nullptr, QStringLiteral("Ok"));
        return;
    }
    VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginFacebook));
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString id = m_userFBData.value(QStringLiteral("id")).toString();
    const QString name = m_userFBData.value(QStringLiteral("name")).toString();
    defaults.setObject(id, QLatin1String(VelUserDefaultsKey::FBUID));
    defaults.setObject(name.isEmpty() ? id : name, QLatin1String(VelUserDefaultsKey::FBUserName));
    defaults.setObject(sessionID, QLatin1String(VelUserDefaultsKey::SessionID));
    VelAppGlobals::sharedAppGlobals().setMSessionID(defaults.stringForKey(QLatin1String(VelUserDefaultsKey::SessionID)));
    requestFavoritesAfterLogin();
    hideProgress();
}

// ---- Answers ---------------------------------------------------------------------------------

void VelViewController::requestFavoritesAfterLogin()
{
    if (VelMainScreen *main = VelMainScreen::rootMainScreen()) {
        if (VelTopBarController *bar = main->topBarController())
            bar->updateLoginButton();
    }
    if (!VelNetworkManager::checkInternet())
        return;
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->mReqType = VelRequestType::FavoriteListAfterLogin;
    manager->requestForFavList();
}

void VelViewController::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    hideProgress();
    switch (requestType) {
    case VelRequestType::VelmoLogin:
        credentialLoginAnswered(data.toString());
        break;
    case VelRequestType::FacebookLogin:
        facebookLoginAnswered(data.toString());
        break;
    case VelRequestType::FavoriteListAfterLogin:
        favoritesAfterLoginArrived(data);
        break;
    default:
        break;
    }
}

void VelViewController::favoritesAfterLoginArrived(const QVariant &data)
{
    m_keptForAlert = weak_from_this().lock();
    showAlert(kTitle, QStringLiteral("Login successful!"), this, QStringLiteral("Ok"));
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    if (globals.mFavoritesArray())
        globals.mFavoritesArray()->clear();
    if (VelMainScreen *main = VelMainScreen::rootMainScreen())
        main->favoriteRequestCompleted(data.value<RecipeTeaserList>());
    skipTheLoginProcess(nullptr);
}

void VelViewController::didFailWithMessage(const QString &, VelRequestType requestType)
{
    hideProgress();
    if (requestType == VelRequestType::FacebookLogin) {
        VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginFacebookFailed));
    } else if (requestType == VelRequestType::VelmoLogin) {
        m_loginButton->setEnabled(true);
        showAlert(kTitle, QStringLiteral("Invalid Username/Password!"), nullptr, QStringLiteral("OK"));
        VelUsageEvents::trackButton(QLatin1String(VelUsageEvents::LoginCredentialsFailed));
    }
}

// The service went away between the reachability check and the answer: the same alert as a
// failed check, and the form back as it was.
void VelViewController::didFailToConnectWithRequestType(VelRequestType requestType)
{
    if (requestType != VelRequestType::VelmoLogin && requestType != VelRequestType::FacebookLogin)
        return;
    hideProgress();
    m_loginButton->setEnabled(true);
    showAlert(kTitle, QStringLiteral("Please check your internet connectivity and try again"), nullptr,
              QStringLiteral("Alright!"));
}

void VelViewController::alertViewClickedButtonAtIndex(int, int)
{
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::AddFav));
    m_keptForAlert.reset();
}

// ---- Leaving ---------------------------------------------------------------------------------

void VelViewController::skipTheLoginProcess(QObject *)
{
    if (VelTopBarController *bar = topBarController())
        bar->dismissLoginViewController();
    else
        OverlayPresenter::dismissOverViewControllerAnimated(this, true);
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::ResetPrevTab));
}

void VelViewController::escapePressed()
{
    SocialSession *session = VelFaceBookManager::sharedManager().activeSession();
    if (session->state() == SocialSession::State::Opening && VelFaceBookManager::sharedManager().delegate() == this) {
        session->cancel();
        return;
    }
    if (!ProgressOverlay::overlayForView(view()))
        skipTheLoginProcess(nullptr);
}

bool VelViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        escapePressed();
        return true;
    }
    return VelBaseController::eventFilter(watched, event);
}

// ---- Text fields -----------------------------------------------------------------------------

bool VelViewController::textFieldShouldReturn(TextField *field)
{
    if (field == m_userNameTF)
        m_passwordTF->becomeFirstResponder();
    else if (field == m_passwordTF)
        proceedToVelmoLogin(nullptr);
    return true;
}

void VelViewController::textFieldDidBeginEditing(TextField *field)
{
    if (field == m_passwordTF)
        liftForm(true);
}

void VelViewController::textFieldDidEndEditing(TextField *field)
{
    if (field == m_passwordTF)
        liftForm(false);
}

void VelViewController::liftForm(bool lifted)
{
    if (lifted == m_formLifted || !m_loginView)
        return;
    m_formLifted = lifted;
    const QRectF target = kFormFrame.translated(0, lifted ? -kPasswordLift : 0);
    Animation::animate(0.3, [this, target] { m_loginView->setFrame(target); });
}
