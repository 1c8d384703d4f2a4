/*
 * Builds and runs the tablet login overlay. loadView makes a dimmed full-window backdrop, and
 * viewDidLoad lays a form on it with wired buttons, two fields, an outside-tap recognizer and an
 * Escape filter. The Login and Facebook actions end editing and hand the input to m_flow, which
 * reports back through the VelLoginFlowHost overrides. Those overrides disable the Login button
 * while a credential request runs, refresh the top bar's login button once a session is stored,
 * and close the overlay once the favorites fetch ends either way. Each exit goes through
 * skipTheLoginProcess, and after a successful login m_keptForAlert holds this controller until the
 * alert's button is tapped.
 */
#include "account/VelViewController.h"

#include "app/VelMainScreen.h"
#include "account/VelTopBarController.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelStyle.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "service/VelFavoritesStore.h"

#include <QKeyEvent>

namespace {
// Horizontally centred in the 1024-wide backdrop (302 + 420 + 302 = 1024); liftForm computes both
// of its positions from this frame, so it is the form's resting place.
const QRectF kFormFrame(302, 190, 420, 340);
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
    // Black at alpha 150 of 255 dims the screen below while leaving it visible; the backdrop is
    // also the only view that the outside tap and the Escape filter react to.
    backdrop->setBackgroundColor(QColor(0, 0, 0, 150));
    setView(backdrop);
}

void VelViewController::viewDidLoad()
{
    VelBaseController::viewDidLoad();
    View *backdrop = view();

    // The form must exist before makeField and makeButton run, because both add their control to
    // m_loginView.
    m_loginView = new View(kFormFrame);
    m_loginView->setBackgroundColor(QColor(44, 47, 56));
    m_loginView->setCornerRadius(8);
    backdrop->addSubview(m_loginView);

    auto *title = new Label(QRectF(30, 18, 280, 34));
    title->setText(QStringLiteral("Login"));
    title->setFont(VelStyle::regularFont(24));
    title->setTextColor(Qt::white);
    m_loginView->addSubview(title);

    // A fully transparent background leaves only the Skip title visible.
    m_skipButton = makeButton(QStringLiteral("Skip"), QRectF(320, 18, 80, 32), QColor(0, 0, 0, 0));
    m_skipButton->addTarget(Control::TouchUpInside, [this](Control *s) { skipTheLoginProcess(s); });
    // Escape with nothing focused yet (the offer at start) reaches the window, not the backdrop.
    KeyboardNavigator::setEscapeControl(m_skipButton);

    // The fields sit at y 70 and 122, 40 high each, leaving a 12-point gap; the Login button
    // follows at 182.
    m_userNameTF = makeField(QStringLiteral("Username"), 70);
    m_passwordTF = makeField(QStringLiteral("Password"), 122);
    m_passwordTF->setSecureTextEntry(true);

    m_loginButton = makeButton(QStringLiteral("Login"), QRectF(30, 182, 360, 44), VelStyle::kGold);
    m_loginButton->addTarget(Control::TouchUpInside, [this](Control *s) { proceedToVelmoLogin(s); });

    auto *orLabel = new Label(QRectF(30, 232, 360, 22));
    orLabel->setText(QStringLiteral("or"));
    orLabel->setTextAlignment(Label::Alignment::Center);
    orLabel->setTextColor(VelStyle::kPaleText);
    m_loginView->addSubview(orLabel);

    m_facebookButton = makeButton(QStringLiteral("Login with Facebook"), QRectF(30, 260, 360, 44),
                                  QColor(59, 89, 152));
    m_facebookButton->addTarget(Control::TouchUpInside, [this](Control *s) { loginWithFacebook(s); });

    // A click on the dimmed backdrop (not on the form) leaves like Skip.
    auto *outside = new TapGestureRecognizer([this](TapGestureRecognizer *) { skipTheLoginProcess(nullptr); });
    // Only a touch whose hit view is the backdrop itself counts, so taps on the form or any of its
    // controls never close the overlay.
    outside->setShouldReceiveTouch([backdrop](TapGestureRecognizer *, View *touched) { return touched == backdrop; });
    backdrop->addGestureRecognizer(outside);
    // Escape reaches the backdrop from whichever field has the focus (they leave it unused).
    backdrop->installEventFilter(this);

    // The user name field starts focused, so typing can begin at once.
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
    // Grey in the disabled state shows that the Login button is off while a credential request
    // runs.
    button->setTitleColor(QColor(150, 150, 150), Control::Disabled);
    button->titleLabel()->setFont(VelStyle::regularFont(17));
    button->setBackgroundColor(color);
    button->setCornerRadius(4);
    m_loginView->addSubview(button);
    return button;
}

View *VelViewController::loginProgressHost()
{
    // Before the view is loaded the flow gets no host view.
    return isViewLoaded() ? view() : nullptr;
}

void VelViewController::proceedToVelmoLogin(QObject *)
{
    // Any open field edit is ended before the fields' text is read and handed to the flow.
    view()->endEditing(true);
    m_flow.loginWithCredentials(m_userNameTF->text(), m_passwordTF->text());
}

void VelViewController::loginWithFacebook(QObject *)
{
    view()->endEditing(true);
    m_flow.loginWithFacebook(QStringLiteral("Finish the login in your web browser\n(Esc cancels)"));
}

void VelViewController::credentialRequestStarted()
{
    // Disabled from the start of a credential request until credentialRequestEnded, so a second
    // tap cannot start another request meanwhile.
    m_loginButton->setEnabled(false);
}

void VelViewController::credentialRequestEnded()
{
    m_loginButton->setEnabled(true);
}

void VelViewController::sessionStored(bool)
{
    // The viaFacebook flag is not used: either kind of session refreshes the root main screen's
    // top-bar login button, and nothing happens when there is no root main screen.
    if (VelMainScreen *main = VelMainScreen::rootMainScreen()) {
        if (VelTopBarController *bar = main->topBarController())
            bar->updateLoginButton();
    }
}

// The fetched list becomes the shared one; the alert's button lets a tile that waited for the
// login add its favorite.
void VelViewController::favoritesAfterLoginArrived(const RecipeTeaserList &favorites)
{
    // Holds a shared reference to this controller, when one exists, so that dismissing the overlay
    // below cannot destroy the alert's delegate before alertViewClickedButtonAtIndex runs.
    m_keptForAlert = weak_from_this().lock();
    showAlert(alertTitle(), QStringLiteral("Login successful!"), this, QStringLiteral("Ok"));
    // The shared store is emptied before the main screen receives the new list, so the main
    // screen's handling starts from an empty store.
    VelFavoritesStore::sharedStore().clear();
    if (VelMainScreen *main = VelMainScreen::rootMainScreen())
        main->favoriteRequestCompleted(favorites);
    // The overlay leaves right after the alert is shown; the alert outlives it.
    skipTheLoginProcess(nullptr);
}

// Logged in all the same: the form has done its part.
void VelViewController::favoritesAfterLoginFailed()
{
    skipTheLoginProcess(nullptr);
}

void VelViewController::alertViewClickedButtonAtIndex(int, int)
{
    // Any button index posts AddFav; the keep-alive is released last, since after the reset this
    // controller may be destroyed.
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::AddFav));
    m_keptForAlert.reset();
}

// ---- Leaving ---------------------------------------------------------------------------------

void VelViewController::skipTheLoginProcess(QObject *)
{
    // Dismissed through the top bar when one is reachable, otherwise as an overlay over this
    // controller; ResetPrevTab follows in both cases.
    if (VelTopBarController *bar = topBarController())
        bar->dismissLoginViewController();
    else
        OverlayPresenter::dismissOverViewControllerAnimated(this, true);
    NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::ResetPrevTab));
}

void VelViewController::escapePressed()
{
    // Escape first gives up a Facebook login that waits for the browser, and stops there.
    if (m_flow.cancelWaitingFacebookLogin())
        return;
    // While a progress overlay covers the view a request is running, so Escape then does nothing;
    // otherwise it leaves like Skip.
    if (!ProgressOverlay::overlayForView(view()))
        skipTheLoginProcess(nullptr);
}

bool VelViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view sends events while it is being destroyed, when it is no View.
    if (event->type() == QEvent::KeyPress && watched == view()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        escapePressed();
        return true;
    }
    return VelBaseController::eventFilter(watched, event);
}

// ---- Text fields -----------------------------------------------------------------------------

bool VelViewController::textFieldShouldReturn(TextField *field)
{
    // Return on the user name moves to the password, and Return on the password submits; the
    // return value is true for every field.
    if (field == m_userNameTF)
        m_passwordTF->becomeFirstResponder();
    else if (field == m_passwordTF)
        proceedToVelmoLogin(nullptr);
    return true;
}

void VelViewController::textFieldDidBeginEditing(TextField *field)
{
    // Only the password field lifts the form; the user name field leaves it in place.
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
    // Nothing to do when the form is already in the requested position, or before viewDidLoad has
    // made it.
    if (lifted == m_formLifted || !m_loginView)
        return;
    m_formLifted = lifted;
    // Example: lifting moves the form from y 190 to 190 − 80 = 110, and lowering puts it back at
    // 190, so repeated lifts never accumulate.
    const QRectF target = kFormFrame.translated(0, lifted ? -kPasswordLift : 0);
    // The frame change is animated over 0.3 seconds.
    Animation::animate(0.3, [this, target] { m_loginView->setFrame(target); });
}
