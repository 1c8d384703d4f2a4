/*
 * Builds and runs the phone login screen. loadView makes the root view, and viewDidLoad adds a top
 * bar with Back, a form, an outside-tap recognizer and an Escape filter, all of which lead to
 * back. The Login and Facebook actions end editing and hand the input to m_flow, which reports
 * back through the VelLoginFlowHost overrides. Those overrides post AddFav for a Facebook session
 * and leave through back once the favorites fetch ends either way. back dismisses the screen, has
 * the delegate refresh its logged-in label and posts ResetPrevTab. On short screens liftForm
 * raises the form while a field is edited, with a deferred check so that moving between fields
 * keeps it raised.
 */
#include "account/VeliPhoneLoginViewController.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelStyle.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "service/VelFavoritesStore.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
constexpr qreal kWidth = 320;
constexpr qreal kTopBarHeight = 44;
// Centred horizontally (20 + 280 + 20 = 320) and placed 40 points below the 44-point top bar.
const QRectF kFormFrame(20, 84, 280, 300);
// The form's 280 width minus a 16-point margin on each side; every field and button uses x 16 and
// this width.
constexpr qreal kFormInnerWidth = 248;

QFont lato(qreal size)
{
    // Every label, field and button title on this screen uses this face, looked up by family name.
    return Fonts::font(QStringLiteral("Lato-Regular"), size);
}
} // namespace

VeliPhoneLoginViewController::VeliPhoneLoginViewController() = default;
VeliPhoneLoginViewController::~VeliPhoneLoginViewController() = default;

void VeliPhoneLoginViewController::loadView()
{
    // The height is only the starting size; liftForm decides from the view's frame height at the
    // moment a field is edited.
    auto *root = new View(QRectF(0, 0, kWidth, 568));
    root->setBackgroundColor(QColor(43, 47, 53));
    setView(root);
}

void VeliPhoneLoginViewController::viewDidLoad()
{
    View *root = view();
    buildTopBar(root);
    buildForm(root);

    // A click on the screen outside the form leaves like Back.
    auto *outside = new TapGestureRecognizer([this](TapGestureRecognizer *) { back(nullptr); });
    // Only touches on the root itself count; taps on the top bar, the form or their controls do
    // not leave.
    outside->setShouldReceiveTouch([root](TapGestureRecognizer *, View *touched) { return touched == root; });
    root->addGestureRecognizer(outside);
    root->installEventFilter(this);
}

void VeliPhoneLoginViewController::buildTopBar(View *root)
{
    m_topBarView = new View(QRectF(0, 0, kWidth, kTopBarHeight));
    m_topBarView->setBackgroundColor(VelStyle::kBarColor);
    // Inset 60 on each side to clear the 60-wide Back button: x 60, width 320 − 120 = 200.
    m_navigationTitle = new Label(QRectF(60, 0, kWidth - 120, kTopBarHeight));
    m_navigationTitle->setText(QStringLiteral("Login"));
    m_navigationTitle->setTextAlignment(Label::Alignment::Center);
    m_navigationTitle->setTextColor(Qt::white);
    m_navigationTitle->setFont(lato(18));
    m_topBarView->addSubview(m_navigationTitle);
    m_backButton = new Button(QRectF(0, 0, 60, kTopBarHeight));
    m_backButton->setImage(ImageNamed::image(QStringLiteral("arrowLeft")));
    // The arrow image carries no title, so the accessible name gives the button one.
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    m_backButton->addTarget(Control::TouchUpInside, [this](Control *s) { back(s); });
    // Escape with nothing focused yet (the offer at start) reaches the window, not the form.
    KeyboardNavigator::setEscapeControl(m_backButton);
    m_topBarView->addSubview(m_backButton);
    root->addSubview(m_topBarView);
}

void VeliPhoneLoginViewController::buildForm(View *root)
{
    // The home frame is the base from which every liftForm move is computed.
    m_formHome = kFormFrame;
    m_innerView = new View(kFormFrame);
    m_innerView->setBackgroundColor(QColor(44, 47, 56));
    m_innerView->setCornerRadius(6);
    root->addSubview(m_innerView);

    m_loginDefaultLabel = new Label(QRectF(16, 14, kFormInnerWidth, 24));
    m_loginDefaultLabel->setText(QStringLiteral("Login with your account"));
    m_loginDefaultLabel->setTextColor(VelStyle::kSoftText);
    m_loginDefaultLabel->setFont(lato(16));
    m_innerView->addSubview(m_loginDefaultLabel);

    // Vertical layout inside the form: fields at y 48 and 98, Login at 152, the "or" label at 200
    // and the Facebook button at 230; the fields and buttons are 40 high.
    m_userNameTextField = makeField(QStringLiteral("Username"), 48);
    m_passwordTextField = makeField(QStringLiteral("Password"), 98);
    m_passwordTextField->setSecureTextEntry(true);
    m_loginButton = makeButton(QStringLiteral("Login"), 152, VelStyle::kGold);
    m_loginButton->addTarget(Control::TouchUpInside, [this](Control *s) { login(s); });

    m_orLabel = new Label(QRectF(16, 200, kFormInnerWidth, 22));
    m_orLabel->setText(QStringLiteral("or"));
    m_orLabel->setTextAlignment(Label::Alignment::Center);
    m_orLabel->setTextColor(VelStyle::kSoftText);
    m_orLabel->setFont(lato(16));
    m_innerView->addSubview(m_orLabel);

    m_facebookButton = makeButton(QStringLiteral("Login with Facebook"), 230, QColor(59, 89, 152));
    m_facebookButton->addTarget(Control::TouchUpInside, [this](Control *s) { loginViaFacebook(s); });
}

TextField *VeliPhoneLoginViewController::makeField(const QString &placeholder, qreal y)
{
    auto *field = new TextField(QRectF(16, y, kFormInnerWidth, 40));
    field->setPlaceholder(placeholder);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setFont(lato(16));
    field->setDelegate(this);
    m_innerView->addSubview(field);
    return field;
}

Button *VeliPhoneLoginViewController::makeButton(const QString &title, qreal y, const QColor &color)
{
    auto *button = new Button(QRectF(16, y, kFormInnerWidth, 40));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(lato(16));
    button->setBackgroundColor(color);
    button->setCornerRadius(4);
    m_innerView->addSubview(button);
    return button;
}

View *VeliPhoneLoginViewController::loginProgressHost()
{
    // Before the view is loaded the flow gets no host view.
    return isViewLoaded() ? view() : nullptr;
}

// ---- Actions ---------------------------------------------------------------------------------

void VeliPhoneLoginViewController::login(QObject *)
{
    // Any open field edit ends before the text is read.
    view()->endEditing(true);
    m_flow.loginWithCredentials(m_userNameTextField->text(), m_passwordTextField->text());
}

void VeliPhoneLoginViewController::loginViaFacebook(QObject *)
{
    view()->endEditing(true);
    m_flow.loginWithFacebook(QStringLiteral("Finish the login in your web browser\n(Esc cancels)"));
}

void VeliPhoneLoginViewController::back(QObject *)
{
    // The screen is dismissed first; the delegate, when one is set, then refreshes its logged-in
    // label, and ResetPrevTab is posted on every exit.
    dismissViewControllerAnimated(true);
    if (VeliPhoneLoginDelegate *d = delegate())
        d->updateLoggedStatueLabel();
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::ResetPrevTab));
}

// A tile that waited for a login adds its favorite as soon as the social session is there.
void VeliPhoneLoginViewController::sessionStored(bool viaFacebook)
{
    // Only a Facebook session posts AddFav here; a credential login posts nothing.
    if (viaFacebook)
        NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::AddFav));
}

// Logged in all the same: the form has done its part.
void VeliPhoneLoginViewController::favoritesAfterLoginFailed()
{
    // The delegate refreshes its label before the screen leaves through back.
    if (VeliPhoneLoginDelegate *d = delegate())
        d->updateLoggedStatueLabel();
    back(nullptr);
}

// The fetched list is not kept: the favorites page loads its own when it is shown.
void VeliPhoneLoginViewController::favoritesAfterLoginArrived(const RecipeTeaserList &)
{
    // No alert delegate is given, so the tap on Ok needs no answer from this screen, and it can
    // leave at once.
    showAlert(alertTitle(), QStringLiteral("Login successful!"), nullptr, QStringLiteral("Ok"));
    // The shared favorites store is emptied, so nothing from before this login stays in it.
    VelFavoritesStore::sharedStore().clear();
    if (VeliPhoneLoginDelegate *d = delegate())
        d->updateLoggedStatueLabel();
    back(nullptr);
}

bool VeliPhoneLoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view sends events while it is being destroyed, when it is no View.
    if (event->type() == QEvent::KeyPress && isViewLoaded() && watched == view()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape gives up a waiting Facebook login first; otherwise it leaves, unless a progress
        // overlay shows a running request. The key is consumed in all three cases.
        if (!m_flow.cancelWaitingFacebookLogin() && !ProgressOverlay::overlayForView(view()))
            back(nullptr);
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

// ---- Text fields -----------------------------------------------------------------------------

bool VeliPhoneLoginViewController::textFieldShouldReturn(TextField *field)
{
    // Return on the user name moves to the password, and Return on the password submits; true is
    // returned for every field.
    if (field == m_userNameTextField)
        m_passwordTextField->becomeFirstResponder();
    else if (field == m_passwordTextField)
        login(nullptr);
    return true;
}

void VeliPhoneLoginViewController::textFieldDidBeginEditing(TextField *)
{
    // Either field asks for a lift; liftForm ignores the request on tall screens.
    liftForm(true);
}

// Moving from one field to the other keeps the form where it is.
void VeliPhoneLoginViewController::textFieldDidEndEditing(TextField *)
{
    // Deferred with a zero-delay timer so the check runs after focus has moved. Going from user
    // name to password finds the password field editing and keeps the form lifted, while leaving
    // both lowers it.
    QTimer::singleShot(0, this, [this] {
        liftForm(m_userNameTextField->isEditing() || m_passwordTextField->isEditing());
    });
}

void VeliPhoneLoginViewController::liftForm(bool lifted)
{
    // Only heights of 460 or 480 lift; on any other height a request to lift becomes a request to
    // lower.
    if (!isShortScreen(view()->frame().height()))
        lifted = false;
    // Repeated calls for the current position do nothing.
    if (lifted == m_formLifted)
        return;
    m_formLifted = lifted;
    // Example: a lift moves the form from y 84 to 84 − 80 = 4, and lowering returns it to
    // m_formHome.
    const QRectF target = m_formHome.translated(0, lifted ? -kShortScreenLift : 0);
    // The frame change is animated over 0.3 seconds.
    Animation::animate(0.3, [this, target] { m_innerView->setFrame(target); });
}
