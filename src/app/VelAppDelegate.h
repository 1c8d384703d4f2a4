#pragma once

#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

struct AdSettings;
struct Notification;
class VelRootScreen;
class Window;
class WindowPlacement;
class WindowPresence;

// The application delegate: owns start-up and the application's lifecycle. One per process;
// other code reaches it through sharedAppDelegate(). It builds the one window of the form, asks
// for the launch message on every activation and stops ads and local playback when the
// application stops being active.
class VelAppDelegate : public QObject, public AlertViewDelegate {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit VelAppDelegate(QObject *parent = nullptr);
    ~VelAppDelegate() override;

    static VelAppDelegate *sharedAppDelegate();
    static bool isiPad();
    static QString storyboard(); // "MainStoryboard" on a tablet, "main_iPhone" on a phone

    // Starts everything in order and shows the window; the application then counts as active
    // and follows the window's presence from there on.
    bool applicationDidFinishLaunchingWithOptions();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    // The window's presence mapped onto the two above: minimizing or hiding the window resigns,
    // showing or restoring it becomes active again. Keyboard focus changes nothing.
    void windowPresenceChanged(bool present);
    // The launch from a link (a social login's return). No social session exists yet, so no
    // link is handled.
    bool applicationHandleOpenURL(const QUrl &url);

    Window *window() const { return m_window.get(); }
    // The main screen: the tablet browse screen or the phone category screen.
    ViewControllerPtr fetchRootViewController() const;
    // Phone: the side menu; tablet: none.
    ViewControllerPtr getMenuViewController() const;

    // Initialises the ad SDK and, when that works, prefetches a pre-roll ad.
    virtual void startYuMeAdSDK();
    // The ad settings that came with the channel list: the ad policy takes them, and complete
    // ones start the ad SDK.
    static void takeAdSettings(const AdSettings &settings);

    // The launch message (answer of the request sent on each activation).
    void initialLaunchAlertRequestCompleted(const Notification &notification);
    void initialLaunchAlertRequestFailed();
    // The launch message's one button opens appStore_URL when it is a web address.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    // QDesktopServices unless replaced (tests).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    QString appStore_URL;

protected:
    // The launch steps, in the order they run.
    virtual void startCrashReporter();
    virtual void buildRootScreen();
    virtual void startUpdateCheck();
    virtual void startTracker();
    virtual void trackLaunchPage();

private:
    void buildTabletRoot();
    void buildPhoneRoot();
    VelRootScreen *rootScreen() const;
    void observeLaunchMessage();
    void stopObservingLaunchMessage();
    void watchFirstRowPaint();
    void startDeferredWork();

    std::unique_ptr<Window> m_window;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<WindowPresence> m_presence;
    bool m_active = false;
    bool m_deferredWorkStarted = false;
    UrlOpener m_openUrl;
};
