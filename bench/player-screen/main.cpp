// Times a teaser tap to the first video frame drawn on the tablet video screen, in one run
// against the demo service, taking turns with a peer after a warm-up of each, and printing each
// run and the medians:
//   --mode video (default): next to libmpv alone opening the same address (no video output,
//     first frame decoded); with the tap's stages (screen made, presented, file opened, first
//     frame decoded, first frame drawn) and the cost of making a player core on its own.
//   --mode ad: a tap that presents the ad screen with a prefetched pre-roll (to the ad's first
//     frame drawn), next to the tap to the video's first frame without an ad.
//   player-screen-bench [--mode video|ad] [--runs N] [--path /media/clip1.mp4] [--ad-server /ads/vast]
//                       [--no-spare]

#include "support/DemoService.h"

#include "ads/VelYuMeAdViewController.h"
#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "ads/YuMeInterface.h"
#include "app/VelAppGlobals.h"
#include "model/RecipeTeaser.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/Settings.h"
#include "platform/media/MpvEngine.h"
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

// Milliseconds from the tap to each stage; negative where a stage was not reached.
struct Stages {
    double created = -1;   // the video screen instantiated
    double presented = -1; // presentation returned: screens loaded, player made, load asked
    double opened = -1;    // the file opened (its duration known)
    double decoded = -1;   // the first frame decoded
    double drawn = -1;     // the first frame drawn
};

// What the browse screen does on a tap: instantiate the video screen and present it.
Stages tapToFirstFrame(const ViewControllerPtr &root, const RecipeTeaserPtr &teaser)
{
    Stages stages;
    QElapsedTimer clock;
    clock.start();
    const auto mark = [&clock](double &stage) { stage = clock.nsecsElapsed() / 1e6; };
    ViewControllerPtr video = Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                                  .instantiateViewControllerWithIdentifier(QStringLiteral("ViewVideoController"));
    auto *screen = qobject_cast<VelVideoViewController *>(video.get());
    if (!screen)
        return stages;
    mark(stages.created);
    screen->setProperty("aReciepeTeaser", QVariant::fromValue(teaser));
    screen->setProperty("delegate", QVariant::fromValue<QObject *>(root.get()));
    root->presentViewController(video, false);
    mark(stages.presented);

    // The presentation runs at once: the movie player exists when it returns.
    auto player = screen->moviePlayerController();
    MoviePlayer *movie = player ? player->player() : nullptr;
    if (movie && movie->view()) {
        QEventLoop loop;
        QObject::connect(movie, &MoviePlayer::durationAvailable, &loop, [&] { mark(stages.opened); });
        QObject::connect(movie->view(), &VideoSurface::firstFrameReady, &loop, [&] { mark(stages.decoded); });
        QObject::connect(movie->view(), &VideoSurface::firstFrameDrawn, &loop, [&] {
            mark(stages.drawn);
            loop.quit();
        });
        QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    screen->closeTheVideoView();
    QEventLoop settle;
    // Lets the dismissal animations end and, as in the application, the next spare core be made.
    QTimer::singleShot(2500, &settle, &QEventLoop::quit);
    settle.exec();
    return stages;
}

// A new player core (no spare) made and taken down on its own.
double coreCreation()
{
    QElapsedTimer clock;
    clock.start();
    auto *core = new MpvEngine({});
    const double elapsed = clock.nsecsElapsed() / 1e6;
    delete core;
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

// libmpv alone: create a core, open the address, wait for the first decoded frame. With
// `audioOutput` "auto" it looks for an audio device as the application's player does.
double mpvAloneFirstFrame(const QByteArray &url, const char *audioOutput = "null")
{
    QElapsedTimer clock;
    clock.start();
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return -1;
    mpv_set_option_string(mpv, "vo", "null");
    if (qstrcmp(audioOutput, "auto") == 0)
        mpv_set_option_string(mpv, "audio-fallback-to-null", "yes");
    else
        mpv_set_option_string(mpv, "ao", audioOutput);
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

namespace {
bool mediaAnswers(const QUrl &url)
{
    return mpvAloneFirstFrame(url.toEncoded()) >= 0;
}

QString formatStages(const Stages &s)
{
    return QStringLiteral("created %1, presented %2, opened %3, decoded %4, drawn %5")
        .arg(s.created, 0, 'f', 1)
        .arg(s.presented, 0, 'f', 1)
        .arg(s.opened, 0, 'f', 1)
        .arg(s.decoded, 0, 'f', 1)
        .arg(s.drawn, 0, 'f', 1);
}

int benchVideo(const ViewControllerPtr &root, const RecipeTeaserPtr &teaser, const QUrl &url, int runs)
{
    tapToFirstFrame(root, teaser); // warm-up: the process's first widgets, fonts and pictures
    mpvAloneFirstFrame(url.toEncoded());
    QList<Stages> taps;
    QList<double> alone, aloneWithAudio, creation, pairs;
    for (int i = 0; i < runs; ++i) {
        const Stages s = tapToFirstFrame(root, teaser);
        const double m = mpvAloneFirstFrame(url.toEncoded());
        const double mAudio = mpvAloneFirstFrame(url.toEncoded(), "auto");
        const double c = coreCreation();
        std::printf("run %d: tap to first frame %.1f ms (%s), libmpv alone %.1f ms (%.1f ms looking for an audio device), a new player core made in %.1f ms\n",
                    i + 1, s.drawn, qPrintable(formatStages(s)), m, mAudio, c);
        if (s.drawn < 0 || m < 0)
            return 2;
        taps << s;
        alone << m;
        aloneWithAudio << mAudio;
        creation << c;
        pairs << s.drawn / m;
    }
    const auto stage = [&taps](double Stages::*field) {
        QList<double> values;
        for (const Stages &s : taps)
            values << s.*field;
        return median(values);
    };
    const double ms = stage(&Stages::drawn), ma = median(alone);
    std::printf("median stages: created %.1f, presented %.1f, opened %.1f, decoded %.1f, drawn %.1f ms; a new player core %.1f ms; "
                "libmpv alone looking for an audio device %.1f ms\n",
                stage(&Stages::created), stage(&Stages::presented), stage(&Stages::opened),
                stage(&Stages::decoded), ms, median(creation), median(aloneWithAudio));
    std::printf("median over %d runs of %s: tap to first frame %.1f ms, libmpv alone %.1f ms, ratio %.2f "
                "(median of the runs' own ratios %.2f)\n",
                runs, qPrintable(url.path()), ms, ma, ma > 0 ? ms / ma : 0.0, median(pairs));
    return 0;
}

int benchAd(const ViewControllerPtr &root, const RecipeTeaserPtr &teaser, VastAdSdk &adSdk, int runs)
{
    tapToFirstFrame(root, teaser); // warm-up: the process's first widgets, fonts and pictures
    tapToAdFirstFrame(root, adSdk);
    QList<double> video, ad, pairs;
    for (int i = 0; i < runs; ++i) {
        const double v = tapToFirstFrame(root, teaser).drawn;
        const double a = tapToAdFirstFrame(root, adSdk);
        std::printf("run %d: tap to the prefetched ad's first frame %.1f ms, to the video's without an ad %.1f ms\n",
                    i + 1, a, v);
        if (v < 0 || a < 0)
            return 2;
        video << v;
        ad << a;
        pairs << a / v;
    }
    const double mv = median(video), mad = median(ad);
    std::printf("median over %d runs: tap to the prefetched ad's first frame %.1f ms, to the video's without an ad %.1f ms, "
                "ratio %.2f (median of the runs' own ratios %.2f)\n",
                runs, mad, mv, mv > 0 ? mad / mv : 0.0, median(pairs));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("mode"), QStringLiteral("video: next to libmpv alone; ad: a prefetched ad next to no ad."),
                      QStringLiteral("MODE"), QStringLiteral("video")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("N"), QStringLiteral("7")});
    parser.addOption({QStringLiteral("path"), QStringLiteral("Media path on the demo service."), QStringLiteral("PATH"),
                      QStringLiteral("/media/clip1.mp4")});
    parser.addOption({QStringLiteral("ad-server"), QStringLiteral("Ad server path on the demo service."),
                      QStringLiteral("PATH"), QStringLiteral("/ads/vast")});
    parser.addOption({QStringLiteral("no-spare"), QStringLiteral("Make each player's core at the tap, as before spares were kept.")});
    parser.addOption({QStringLiteral("window"), QStringLiteral("The window's size in pixels (default: the form's)."),
                      QStringLiteral("WxH")});
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const QString mode = parser.value(QStringLiteral("mode"));
    if (mode != QLatin1String("video") && mode != QLatin1String("ad")) {
        std::fprintf(stderr, "--mode is video or ad\n");
        return 1;
    }

    DemoService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "demo service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QUrl url = service.url(parser.value(QStringLiteral("path")));
    // Without its media the service answers 404 and no run could ever see a frame.
    if (!mediaAnswers(url)) {
        std::fprintf(stderr, "the demo service does not play %s: make its media with scripts/fetch-assets.sh "
                             "or point BRANTELL_ASSETS_DIR at a directory holding media/\n",
                     qPrintable(url.path()));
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
    if (mode == QLatin1String("ad")) {
        YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
        ads.setAdServerUrl(service.url(parser.value(QStringLiteral("ad-server"))).toString());
        ads.setAdDomainID(QStringLiteral("brantell-demo"));
        if (!ads.yumeInit() || !ads.yumeInitAd(1)) {
            std::fprintf(stderr, "the ad player did not start\n");
            return 1;
        }
    }

    if (!parser.isSet(QStringLiteral("no-spare")))
        MpvEngine::keepSpare(); // as the application does once its first screen is up
    Window window(QSizeF(1024, 768));
    auto root = ViewController::create<ViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    if (const QStringList size = parser.value(QStringLiteral("window")).split(QLatin1Char('x')); size.size() == 2)
        window.resize(size[0].toInt(), size[1].toInt());

    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mTitle = QStringLiteral("Benchmark");
    teaser->mRecipeID = QStringLiteral("1");
    teaser->mVideoURL = url.toString();
    VelAppGlobals::sharedAppGlobals().setSelectedCategortItems(
        std::make_shared<RecipeTeaserList>(RecipeTeaserList{teaser}));
    VelAppGlobals::sharedAppGlobals().setSelectedRecipe(0);

    return mode == QLatin1String("ad") ? benchAd(root, teaser, adSdk, runs) : benchVideo(root, teaser, url, runs);
}
