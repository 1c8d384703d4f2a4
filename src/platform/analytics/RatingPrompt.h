#pragma once

#include "platform/foundation/AlertPresenter.h"

#include <QString>
#include <QUrl>
#include <functional>

// Asks the user, once, to rate the application in the store. Launches are counted in the user
// defaults ("RatingPromptLaunchCount"); the launch that reaches kLaunchThreshold shows an alert
// titled "Brantell" with "Not now" and "Rate". Either answer ends it for good
// ("RatingPromptAsked"); "Rate" opens the store page of the app (store page host and store app
// id settings).
class RatingPrompt : public AlertViewDelegate {
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    static constexpr int kLaunchThreshold = 5;
    static constexpr auto kLaunchCountKey = "RatingPromptLaunchCount";
    static constexpr auto kAskedKey = "RatingPromptAsked";

    static RatingPrompt &sharedPrompt();

    void appLaunched();
    // The store page: <store page host>/WebObjects/MZStore.woa/wa/viewSoftware?id=<app id>&mt=8.
    // Empty when the host is missing or the app id is not a decimal number.
    static QUrl storePageUrl();
    // Opens URLs in the system (QDesktopServices) unless replaced, e.g. by a test.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

private:
    RatingPrompt();
    UrlOpener m_openUrl;
};
