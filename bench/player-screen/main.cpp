// Times a teaser tap to the first video frame drawn on the tablet video screen, next to libmpv
// alone opening the same address (no video output, first frame decoded), and next to a tap that
// presents the ad screen with a prefetched pre-roll (to the ad's first frame drawn), in one run
// against the demo service. Prints each run and the medians with their ratios.
//   player-screen-bench [--runs N] [--path /media/clip1.mp4] [--ad-server /ads/vast]

#include "support/DemoService.h"

#include "ads/VelYuMeAdViewController.h"
#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "ads/YuMeInterface.h"
#include "app/VelAppGlobals.h"
#include "model/RecipeTeaser.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/Settings.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "player/MPSubMoviePlayerController.h"
#include "player/VelVideoViewController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace {
constexpr int kRunTimeoutMs = 20000;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// What the browse screen does on a tap: instantiate the video screen and present it. Returns
// the milliseconds until the player's first frame was drawn, or a negative value on failure.
double tapToFirstFrame(const ViewControllerPtr &root, const RecipeTeaserPtr &teaser)
{
    QElapsedTimer clock;
    clock.start();
    ViewControllerPtr video = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                                  .instantiateViewControllerWithIdentifier(QStringLiteral("ViewVideoController"));
    auto *screen = qobject_cast<VelVideoViewController *>(video.get());
    if (!screen)
        return -1;
    screen->setProperty("aReciepeTeaser", QVariant::fromValue(teaser));
    screen->setProperty("delegate", QVariant::fromValue<QObject *>(root.get()));
    root->presentViewController(video, false);

    QEventLoop loop;
    double elapsed = -1;
    QTimer watch; // the movie player exists once the screen has appeared
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        auto player = screen->moviePlayerController();
        if (!player || !player->player() || !player->player()->view())
            return;
        watch.stop();
        QObject::connect(player->player()->view(), &VideoSurface::firstFrameDrawn, &loop, [&] {
            elapsed = clock.nsecsElapsed() / 1e6;
            loop.quit();
        });
    });
    watch.start(1);
    QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    screen->closeTheVideoView();
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit); // let the dismissal animations end
    settle.exec();
    return elapsed;
}

// Stands for the browse screen: the ad screen hands back to it.
class AdContinuation : public QObject, public VelYuMeAdViewControllerDelegate {
public:
    bool dismissed = false;
    void didDismissAdViewController(ViewController *) override { dismissed = true; }
};

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// What the browse screen does on a tap when an ad is due, with the ad already prefetched:
// present the ad screen. Returns the milliseconds until the ad's first frame was drawn, or a
// negative value on failure; waits for the ad to end and the next one to be prefetched.
double tapToAdFirstFrame(const ViewControllerPtr &root, VastAdSdk &sdk)
{
    if (!waitFor([] { return YuMeInterface::sharedYuMeInterface().isAdReady(); }, kRunTimeoutMs))
        return -1;
    AdContinuation continuation;
    QElapsedTimer clock;
    clock.start();
    ViewControllerPtr ad = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                               .instantiateViewControllerWithIdentifier(QStringLiteral("YuMeAdViewController"));
    ad->setProperty("viewControllerDelegate", QVariant::fromValue<QObject *>(&continuation));
    root->presentViewController(ad, false);
    double elapsed = -1;
    AdPlaybackView *playback = sdk.playbackView();
    if (playback && playback->player()->view()) {
        QEventLoop loop;
        QObject::connect(playback->player()->view(), &VideoSurface::firstFrameDrawn, &loop, [&] {
            elapsed = clock.nsecsElapsed() / 1e6;
            loop.quit();
        });
        QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    waitFor([&] { return continuation.dismissed; }, kRunTimeoutMs);
    return elapsed;
}

// libmpv alone: create a core, open the address, wait for the first decoded frame.
double mpvAloneFirstFrame(const QByteArray &url)
{
    QElapsedTimer clock;
    clock.start();
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return -1;
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "ytdl", "no");
    mpv_set_option_string(mpv, "config", "no");
    double elapsed = -1;
    if (mpv_initialize(mpv) >= 0) {
        const char *cmd[] = {"loadfile", url.constData(), nullptr};
        mpv_command(mpv, cmd);
        while (clock.elapsed() < kRunTimeoutMs) {
            mpv_event *event = mpv_wait_event(mpv, 1.0);
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
                elapsed = clock.nsecsElapsed() / 1e6;
                break;
            }
            if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
                break;
        }
    }
    mpv_terminate_destroy(mpv);
    return elapsed;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("N"), QStringLiteral("7")});
    parser.addOption({QStringLiteral("path"), QStringLiteral("Media path on the demo service."), QStringLiteral("PATH"),
                      QStringLiteral("/media/clip1.mp4")});
    parser.addOption({QStringLiteral("ad-server"), QStringLiteral("Ad server path on the demo service."),
                      QStringLiteral("PATH"), QStringLiteral("/ads/vast")});
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());

    DemoService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "demo service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    Settings::sharedSettings().load(service.clientConfigPath());
    Storyboard::registerClass<VelVideoViewController>(QStringLiteral("MainStoryboard"),
                                                      QStringLiteral("ViewVideoController"));
    Storyboard::registerClass<VelYuMeAdViewController>(QStringLiteral("MainStoryboard"),
                                                       QStringLiteral("YuMeAdViewController"));
    QTemporaryDir adCache;
    VastAdSdk adSdk(adCache.path());
    VideoAdSdk::setSharedInstance(&adSdk);
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    ads.setAdServerUrl(service.url(parser.value(QStringLiteral("ad-server"))).toString());
    ads.setAdDomainID(QStringLiteral("brantell-demo"));
    if (!ads.yumeInit() || !ads.yumeInitAd(1)) {
        std::fprintf(stderr, "the ad player did not start\n");
        return 1;
    }
    const QUrl url = service.url(parser.value(QStringLiteral("path")));

    Window window(QSizeF(1024, 768));
    auto root = ViewController::create<ViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();

    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mTitle = QStringLiteral("Benchmark");
    teaser->mRecipeID = QStringLiteral("1");
    teaser->mVideoURL = url.toString();
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(
        std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser}));
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(0);

    QList<double> screen, alone, adScreen;
    for (int i = 0; i < runs; ++i) {
        const double s = tapToFirstFrame(root, teaser);
        const double m = mpvAloneFirstFrame(url.toEncoded());
        const double a = tapToAdFirstFrame(root, adSdk);
        std::printf("run %d: tap to first frame %.1f ms, libmpv alone %.1f ms, tap to prefetched ad's first frame %.1f ms\n",
                    i + 1, s, m, a);
        if (s < 0 || m < 0 || a < 0)
            return 2;
        screen << s;
        alone << m;
        adScreen << a;
    }
    const double ms = median(screen), ma = median(alone), mad = median(adScreen);
    std::printf("median over %d runs of %s: tap to first frame %.1f ms, libmpv alone %.1f ms, ratio %.2f\n",
                runs, qPrintable(url.path()), ms, ma, ma > 0 ? ms / ma : 0.0);
    std::printf("median tap to the prefetched ad's first frame %.1f ms, to the video's without an ad %.1f ms, ratio %.2f\n",
                mad, ms, ms > 0 ? mad / ms : 0.0);
    return 0;
}
