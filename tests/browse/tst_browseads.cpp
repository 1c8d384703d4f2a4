#include "BrowseFixture.h"

#include "ads/VelYuMeAdViewController.h"
#include "ads/YuMeInterface.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/DelayedCall.h"
#include "browse/VelBrowseView.h"
#include "model/VelQueueOperations.h"
#include "platform/ui/ImageView.h"
#include "model/RecipeTeaser.h"
#include "recipe/VelRecipeThumbnail.h"

#include <QPushButton>

// A tile tap on the browse screen when the ad policy says yes: the ad screen comes first, and
// whether its ad ends, is skipped or cannot play, the video opens once, right after it.
namespace {
// Stands in for the video screen: counts how often it was opened.
class VideoScreen : public ViewController {
public:
    static inline int opened = 0;

protected:
    void viewDidAppear(bool) override { ++opened; }
};
} // namespace

class TstBrowseAds : public QObject {
    Q_OBJECT

    BrowseFixture f;
    QTemporaryDir m_adCache;
    std::unique_ptr<VastAdSdk> m_sdk;

    VelRecipeThumbnail *visibleTile() const
    {
        for (VelRecipeThumbnail *tile : f.screen->view()->findChildren<VelRecipeThumbnail *>()) {
            const RecipeTeaserPtr teaser = tile->aReciepeTeaser();
            // The picture is hidden, and so takes no tap, until it has arrived.
            const ImageView *picture = tile->findChild<ImageView *>();
            if (tile->isVisible() && teaser && !teaser->mVideoURL.isEmpty() && picture && picture->isVisible())
                return tile;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_sdk = std::make_unique<VastAdSdk>(m_adCache.path());
        VideoAdSdk::setSharedInstance(m_sdk.get()); // before the ad interface takes the handle
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        Storyboard::registerClass<VelYuMeAdViewController>("MainStoryboard", "YuMeAdViewController");
        Storyboard::registerClass<VideoScreen>("MainStoryboard", "ViewVideoController");
        f.showScreen();
        QTRY_VERIFY_WITH_TIMEOUT(visibleTile(), 20000);
        // Nothing of the start-up still on its way (a tab strip snap, the next pages).
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0
                                     && DelayedCall::pendingCount(f.screen->browseView()) == 0, 20000);
    }

    void cleanup()
    {
        YuMeInterface::sharedYuMeInterface().yumeDeInit();
        f.screen->dismissViewControllerAnimated(false);
        QTRY_COMPARE(f.screen->presentedViewController(), nullptr);
    }

    void tileTapPlaysTheAdThenOpensTheVideoOnce_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("prefetched");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("ping"); // the tracking event that tells how the ad went
        QTest::newRow("ends") << "" << true << false << "complete";
        QTest::newRow("skipped") << "skippable" << true << true << "skip";
        QTest::newRow("broken media") << "broken-media" << false << false << "";
        QTest::newRow("no ad") << "no-ad" << false << false << "";
        QTest::newRow("malformed") << "malformed" << false << false << "";
        QTest::newRow("stalled media") << "stalled-media" << false << false << "";
    }

    void tileTapPlaysTheAdThenOpensTheVideoOnce()
    {
        QFETCH(QString, variant);
        QFETCH(bool, prefetched);
        QFETCH(bool, skip);
        QFETCH(QString, ping);
        VideoScreen::opened = 0;
        const QString tracked = "event=" + (ping.isEmpty() ? QStringLiteral("start") : ping);
        const qsizetype trackedBefore = f.requestsContaining(tracked).size();
        YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
        ads.setAdActivation(true);
        ads.setAdInterval(1);
        ads.setAdServerUrl(f.service.url(variant.isEmpty() ? "/ads/vast" : "/ads/vast/" + variant).toString());
        ads.setAdDomainID(QStringLiteral("brantell-demo"));
        QVERIFY(ads.yumeInit());
        ads.yumeInitAd(1);
        if (prefetched)
            QTRY_VERIFY_WITH_TIMEOUT(m_sdk->isAdReady(), 10000);

        VelRecipeThumbnail *tile = visibleTile();
        QVERIFY(tile);
        QTest::mouseClick(tile->findChild<ImageView *>(), Qt::LeftButton, {}, QPoint(10, 10));
        auto *adScreen = dynamic_cast<VelYuMeAdViewController *>(f.screen->presentedViewController().get());
        QVERIFY(adScreen);
        QCOMPARE(VideoScreen::opened, 0);

        if (skip) {
            QTRY_VERIFY_WITH_TIMEOUT(m_sdk->playbackView() && m_sdk->playbackView()->skipButton()->isEnabled(), 8000);
            QTest::mouseClick(m_sdk->playbackView()->skipButton(), Qt::LeftButton);
        }
        // The longest wait is a stalled ad: the show's own bound, then the screen's second.
        QTRY_COMPARE_WITH_TIMEOUT(VideoScreen::opened, 1, 20000);
        QVERIFY(dynamic_cast<VideoScreen *>(f.screen->presentedViewController().get()));
        QTest::qWait(VelYuMeAdViewController::kDismissDelayMs + 300);
        QCOMPARE(VideoScreen::opened, 1);
        if (!ping.isEmpty())
            QTRY_COMPARE(f.requestsContaining(tracked).size(), trackedBefore + 1);
        else
            QCOMPARE(f.requestsContaining(tracked).size(), trackedBefore); // no ad started
    }
};

QTEST_MAIN(TstBrowseAds)
#include "tst_browseads.moc"
