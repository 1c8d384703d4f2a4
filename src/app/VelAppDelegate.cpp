/*
 * Builds the window and its root screens at launch and turns the window's presence into active and
 * inactive states. applicationDidFinishLaunchingWithOptions starts crash reporting, builds the
 * tablet or phone layout, and starts the update check, the ads, tracking and the launch event. It
 * then watches presence; windowPresenceChanged maps each change to applicationDidBecomeActive or
 * applicationWillResignActive. Each activation requests a launch message and shows it as an alert
 * whose button may open a web address. Loading the video library waits for the first painted row
 * of pictures or a fallback timer.
 */
#include "app/VelAppDelegate.h"

#include "model/AdSettings.h"

#include "ads/YuMeInterface.h"
#include "app/AppUpdateChecker.h"
#include "app/FirstRowPaintWatch.h"
#include "app/VelNotificationNames.h"
#include "app/VelRootScreen.h"
#include "app/VelUsageEvents.h"
#include "platform/analytics/CrashReporter.h"
#include "platform/analytics/RatingPrompt.h"
#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/MpvLibrary.h"
#include "platform/media/VideoSurface.h"
#include "platform/net/NetworkAccess.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowPresence.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"

#include <QDesktopServices>
#include <QTimer>

namespace {
// Set by the constructor and cleared by the destructor only while it still points to that
// instance.
VelAppDelegate *g_delegate = nullptr;

constexpr int kTrackerDispatchPeriodSeconds = 10;
// Work the first screen does not need starts once its first row is painted, or after this
// when no row shows (offline, an empty catalogue).
constexpr int kDeferredWorkFallbackMs = 3000;
// Initial sizes for each layout; a saved placement restored in buildRootScreen may replace them.
const QSizeF kTabletWindowSize(1024, 768);
const QSizeF kPhoneWindowSize(320, 568);

// A screen of the storyboard, or an empty one while its module has not registered it.
ViewControllerPtr instantiate(const QString &identifier)
{
    const Storyboard board = Storyboard::storyboardWithName(VelAppDelegate::storyboard());
    if (ViewControllerPtr screen = board.instantiateViewControllerWithIdentifier(identifier))
        return screen;
    // The empty screen keeps the window buildable; a dynamic_cast to VelRootScreen on it gives
    // null.
    return ViewController::create<ViewController>();
}

ViewControllerPtr inBarlessNavigation(const ViewControllerPtr &screen)
{
    auto navigation = ViewController::create<NavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    return navigation;
}

// Returns the bottom of a navigation stack, or null for any other controller or an empty stack.
ViewControllerPtr firstOf(const ViewControllerPtr &controller)
{
    auto *navigation = dynamic_cast<NavigationController *>(controller.get());
    if (!navigation || navigation->viewControllers().isEmpty())
        return nullptr;
    return navigation->viewControllers().first();
}
} // namespace

VelAppDelegate::VelAppDelegate(QObject *parent)
    : QObject(parent), m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    g_delegate = this;
}

VelAppDelegate::~VelAppDelegate()
{
    // Taking the window down hides it; that is no longer ours to hear.
    m_presence.reset();
    m_placement.reset(); // writes down a move or resize still pending
    m_window.reset();
    UsageTracker::sharedTracker().stop();
    if (g_delegate == this)
        g_delegate = nullptr;
}

VelAppDelegate *VelAppDelegate::sharedAppDelegate()
{
    return g_delegate;
}

bool VelAppDelegate::isiPad()
{
    return Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Tablet;
}

QString VelAppDelegate::storyboard()
{
    return isiPad() ? QStringLiteral("MainStoryboard") : QStringLiteral("main_iPhone");
}

// ---- launch ----------------------------------------------------------------------------------

bool VelAppDelegate::applicationDidFinishLaunchingWithOptions()
{
    // Crash reporting starts before every other step. buildRootScreen must come before the
    // presence watch below, which needs m_window.
    startCrashReporter();
    buildRootScreen();
    startUpdateCheck();
    startYuMeAdSDK();
    startTracker();
    trackLaunchPage();

    m_presence = std::make_unique<WindowPresence>(m_window.get());
    connect(m_presence.get(), &WindowPresence::presenceChanged, this, &VelAppDelegate::windowPresenceChanged);
    // Active right after the launch while the window is shown, whether or not a window manager
    // hands it the focus.
    QTimer::singleShot(0, this, [this] { windowPresenceChanged(m_presence && m_presence->isPresent()); });
    return true;
}

void VelAppDelegate::startCrashReporter()
{
    CrashReporter::sharedReporter().start(Settings::sharedSettings().value(SettingKey::CrashReporterKey));
}

void VelAppDelegate::buildRootScreen()
{
    // The idiom chooses both the size and the placement's name, so tablet and phone geometry are
    // stored apart.
    m_window = std::make_unique<Window>(isiPad() ? kTabletWindowSize : kPhoneWindowSize);
    m_window->setWindowTitle(QStringLiteral("Brantell"));
    VideoSurface::prepareWindow(m_window.get());
    m_placement = std::make_unique<WindowPlacement>(m_window.get(), isiPad() ? QStringLiteral("tablet")
                                                                             : QStringLiteral("phone"));
    // Restored before the screens are built and the window is shown, so the window first appears
    // where it was.
    m_placement->restore();
    if (isiPad())
        buildTabletRoot();
    else
        buildPhoneRoot();
    // Installed before the window is shown, so the filter sees the first update request.
    watchFirstRowPaint();
    m_window->makeKeyAndVisible();
}

void VelAppDelegate::buildTabletRoot()
{
    // Tablet: the browse screen alone in a navigation stack with no bar.
    m_window->setRootViewController(inBarlessNavigation(instantiate(QStringLiteral("VelBrowseViewController"))));
}

void VelAppDelegate::buildPhoneRoot()
{
    const ViewControllerPtr menu = instantiate(QStringLiteral("VelMenuViewController"));
    const ViewControllerPtr category = instantiate(QStringLiteral("VelCategoryViewController"));
    // Only a real VelRootScreen gets the menu; the empty placeholder does not.
    if (auto *screen = dynamic_cast<VelRootScreen *>(category.get()))
        screen->setMenuViewController(menu);
    // Category in the centre and menu at the left, as fetchRootViewController and
    // getMenuViewController read them back.
    m_window->setRootViewController(ViewController::create<SideMenuContainer>(
        inBarlessNavigation(category), inBarlessNavigation(menu)));
}

void VelAppDelegate::watchFirstRowPaint()
{
    // The predicate asks the current root screen at each update request and answers false while
    // there is none.
    auto *watch = new FirstRowPaintWatch(m_window.get(), [this] {
        const VelRootScreen *screen = rootScreen();
        return screen && screen->showsFirstRowPictures();
    }, this);
    connect(watch, &FirstRowPaintWatch::firstRowPainted, this, &VelAppDelegate::startDeferredWork);
    // Whichever comes first, the painted row or this timer, starts the work; the flag in
    // startDeferredWork ignores the later one.
    QTimer::singleShot(kDeferredWorkFallbackMs, this, &VelAppDelegate::startDeferredWork);
}

// Loading the video library costs more than the rest of the start; a tap on a tile comes after
// the first row has shown, and finds a player core ready.
void VelAppDelegate::startDeferredWork()
{
    if (m_deferredWorkStarted)
        return;
    m_deferredWorkStarted = true;
    MpvLibrary::loadInBackground();
    MpvEngine::keepSpare();
}

void VelAppDelegate::startUpdateCheck()
{
    AppUpdateChecker::sharedInstance().checkForAppUpdate();
}

void VelAppDelegate::startYuMeAdSDK()
{
    auto &ads = YuMeInterface::sharedYuMeInterface();
    // The ad is set up only when initialisation succeeds. This runs at launch, on each activation
    // and when complete ad settings arrive.
    if (ads.yumeInit())
        ads.yumeInitAd(1);
}

void VelAppDelegate::takeAdSettings(const AdSettings &settings)
{
    YuMeInterface::sharedYuMeInterface().applySettings(settings);
    // Partial settings are stored but start nothing; a complete set starts the ads only while a
    // delegate exists.
    if (!settings.complete)
        return;
    if (VelAppDelegate *app = sharedAppDelegate())
        app->startYuMeAdSDK();
}

void VelAppDelegate::startTracker()
{
    UsageTracker::sharedTracker().start(Settings::sharedSettings().value(SettingKey::AnalyticsAccountId),
                                        kTrackerDispatchPeriodSeconds);
}

void VelAppDelegate::trackLaunchPage()
{
    VelUsageEvents::trackLaunch();
}

// ---- lifecycle ---------------------------------------------------------------------------------

void VelAppDelegate::windowPresenceChanged(bool present)
{
    // m_active drops repeats, so the launch-time call and a presence signal reporting the same
    // state make one transition.
    if (present == m_active)
        return;
    m_active = present;
    if (present)
        applicationDidBecomeActive();
    else
        applicationWillResignActive();
}

void VelAppDelegate::applicationDidBecomeActive()
{
    // Observers are registered before the request goes out, so its answer is not missed.
    observeLaunchMessage();
    // Each activation asks for the launch message again; the request object is not kept here.
    auto *request = new VelNetworkManager;
    request->mReqType = VelRequestType::InitialLaunchAlert;
    request->initialLaunchAlertRequest();
    // Restarts the ads that applicationWillResignActive shut down.
    startYuMeAdSDK();
    if (VelRootScreen *screen = rootScreen())
        screen->startCastDeviceDiscoverTimer();
}

void VelAppDelegate::applicationWillResignActive()
{
    // Ads are shut down on every deactivation, and a showing ad is told to close.
    YuMeInterface::sharedYuMeInterface().yumeDeInit();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(VelNotification::AdNeedsDismiss);
    // A video that plays on a cast receiver goes on while the application is away.
    if (VelRootScreen *screen = rootScreen(); screen && screen->isCastConnected() && screen->isPlayingMedia())
        return;
    // Otherwise the local movie is closed as if the user had closed it.
    center.postNotification(VelNotification::UserExplicitlyClosedMovie);
}

bool VelAppDelegate::applicationHandleOpenURL(const QUrl &)
{
    // No address is handled here.
    return false;
}

// ---- main screen -------------------------------------------------------------------------------

ViewControllerPtr VelAppDelegate::fetchRootViewController() const
{
    if (!m_window)
        return nullptr;
    const ViewControllerPtr root = m_window->rootViewController();
    // Phone layout: the first screen of the centre stack; tablet layout: the first screen of the
    // root navigation.
    if (auto *container = dynamic_cast<SideMenuContainer *>(root.get()))
        return firstOf(container->centerViewController());
    return firstOf(root);
}

ViewControllerPtr VelAppDelegate::getMenuViewController() const
{
    if (!m_window)
        return nullptr;
    // The tablet layout has no side menu, so the result is null.
    if (auto *container = dynamic_cast<SideMenuContainer *>(m_window->rootViewController().get()))
        return firstOf(container->leftMenuViewController());
    return nullptr;
}

VelRootScreen *VelAppDelegate::rootScreen() const
{
    // Null while the main screen is a placeholder or of another type.
    return dynamic_cast<VelRootScreen *>(fetchRootViewController().get());
}

// ---- launch message ----------------------------------------------------------------------------

void VelAppDelegate::observeLaunchMessage()
{
    // Registered once, however many activations wait for an answer.
    stopObservingLaunchMessage();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, VelNotification::InitialAlertUrlDone,
                       [this](const Notification &n) { initialLaunchAlertRequestCompleted(n); });
    center.addObserver(this, VelNotification::InitialAlertUrlFailed,
                       [this](const Notification &) { initialLaunchAlertRequestFailed(); });
}

void VelAppDelegate::stopObservingLaunchMessage()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, VelNotification::InitialAlertUrlDone);
    center.removeObserver(this, VelNotification::InitialAlertUrlFailed);
}

void VelAppDelegate::initialLaunchAlertRequestCompleted(const Notification &notification)
{
    // One answer per request: both observers are removed before the alert shows.
    stopObservingLaunchMessage();
    const QVariantMap data = notification.userInfo.value_or(QVariantMap());
    QString buttonTitle = data.value(QStringLiteral("actionButtonTitle")).toString();
    // Uses a default title when the message names none.
    if (buttonTitle.isEmpty())
        buttonTitle = QStringLiteral("Ok");
    // Kept for the button press; a later message replaces it.
    appStore_URL = data.value(QStringLiteral("actionButtonURL")).toString();
    showAlert(alertTitle(), data.value(QStringLiteral("messageDetail")).toString(), this,
              buttonTitle);
}

void VelAppDelegate::initialLaunchAlertRequestFailed()
{
    // A failed request counts a launch for the rating prompt; a completed one does not do so here.
    RatingPrompt::sharedPrompt().appLaunched();
    stopObservingLaunchMessage();
}

void VelAppDelegate::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    // The alert was given one button, index 0; any other index does nothing.
    if (buttonIndex != 0)
        return;
    UserDefaults::standardUserDefaults().synchronize();
    // StrictMode rejects malformed text instead of correcting it. An empty address does nothing at
    // all, and any other non-web address is only logged, redacted.
    const QUrl url(appStore_URL, QUrl::StrictMode);
    // Only web addresses leave the application; the launch message's address comes from the network.
    if (NetworkAccess::isWebAddress(url))
        m_openUrl(url);
    else if (!appStore_URL.isEmpty())
        qCInfo(lcApp).noquote() << "alertView:clickedButtonAtIndex: not a web address:"
                                     << Log::redact(appStore_URL);
}
