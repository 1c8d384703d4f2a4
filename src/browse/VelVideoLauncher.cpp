/*
 * Presents the ad screen and then the video screen over the host, both built from storyboards by
 * identifier. The ad screen's dismissal leads to didDismissAdViewController, which reads the
 * selected playlist and index from the app globals and launches that teaser. When no ad screen is
 * registered, that path is taken at once. The launched video screen is kept so callers can reach
 * it through playVideoVC.
 */
#include "browse/VelVideoLauncher.h"

#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "app/VelPlaybackServices.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

#include <QPointer>

namespace {
const auto kMainStoryboard = QStringLiteral("MainStoryboard");
}

void VelVideoLauncher::launchAdViewController()
{
    if (!Storyboard::isRegistered(kMainStoryboard, QStringLiteral("YuMeAdViewController"))) {
        // Without an ad screen the video starts as the ad screen's dismissal would start it.
        qCInfo(lcBrowse) << "launchAdViewController: no ad screen registered, starting the video";
        // Passing the host meets the non-null check in didDismissAdViewController. A null host
        // would start nothing.
        didDismissAdViewController(m_host);
        return;
    }
    ViewControllerPtr ad = Storyboard::storyboardWithName(kMainStoryboard)
                               .instantiateViewControllerWithIdentifier(QStringLiteral("YuMeAdViewController"));
    ad->setProperty("viewControllerDelegate", QVariant::fromValue<QObject *>(m_host));
    ad->view()->setBackgroundColor(Qt::transparent);
    m_host->presentViewController(ad, false);
}

void VelVideoLauncher::didDismissAdViewController(ViewController *adScreen)
{
    if (!adScreen)
        return;
    const VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    const RecipeTeaserListPtr playlist = globals.selectedCategortItems();
    const int index = globals.selectedRecipe();
    // A missing playlist or an out-of-range index starts nothing; for example, index 3 in a 3-item
    // list is skipped.
    if (playlist && index >= 0 && index < playlist->size())
        launchRecipeVideoController(playlist->at(index));
}

void VelVideoLauncher::launchRecipeVideoController(const RecipeTeaserPtr &teaser)
{
    if (!Storyboard::isRegistered(m_videoStoryboard, m_videoIdentifier)) {
        qCInfo(lcBrowse) << "launchRecipeVideoController: no video screen registered";
        return;
    }
    ViewControllerPtr video = Storyboard::storyboardWithName(m_videoStoryboard)
                                  .instantiateViewControllerWithIdentifier(m_videoIdentifier);
    if (!video)
        return;
    m_playVideoVC = video;
    // The observer captures a guarded pointer, so a notification arriving after the video screen
    // is destroyed invokes nothing.
    QPointer<ViewController> guarded(video.get());
    NotificationCenter::defaultCenter().addObserver(video.get(), VelNotification::PlaylistIconSelected,
                                                    [guarded](const Notification &) {
        if (guarded)
            QMetaObject::invokeMethod(guarded, "playListIconSelected");
    });
    video->setProperty("aReciepeTeaser", QVariant::fromValue(teaser));
    video->setProperty("delegate", QVariant::fromValue<QObject *>(m_host));
    video->setProperty("playbackServices", QVariant::fromValue(m_services));
    m_host->presentViewController(video, false);
}
