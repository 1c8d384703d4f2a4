#pragma once

#include "platform/foundation/AlertPresenter.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

struct Notification;

// Once per launch, asks the store for its version of the application and, when the store has a
// newer one, invites the viewer to update. "Remind me later" pauses the check for a week; the
// pause survives restarts in the user defaults.
class AppUpdateChecker : public QObject, public AlertViewDelegate {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using UrlOpener = std::function<bool(const QUrl &)>;

    static constexpr double kReminderPauseSeconds = 604800; // 7 days
    enum Button { RemindMeLater = 0, Update = 1 };

    static AppUpdateChecker &sharedInstance();

    void checkForAppUpdate();
    void appInfoFetched(const Notification &notification);
    void showUpdateAlert();
    void goToAppStore();
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    // Versions compare number by number ("1.10" > "1.9" > "1.2.5"; "2.0" equals "2"); a text
    // that does not start with a number is never newer.
    static bool isNewerVersion(const QString &storeVersion, const QString &installedVersion);

    // The system clock and QDesktopServices unless replaced (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

private:
    AppUpdateChecker();
    bool isPausedByReminder() const;

    Clock m_clock;
    UrlOpener m_openUrl;
};
