/*
 * Drives the full-screen ad screen end to end against a local demo service and the real VAST SDK.
 * Each test prefetches an ad through the shared ad interface, presents a VelYuMeAdViewController
 * over a fresh window root, and then watches the delegate for the hand-back. The SDK is registered
 * as the shared instance once, in initTestCase, so every test plays through the same SDK and cache
 * directory. cleanup deinitialises the interface, which is why each test calls prefetch again
 * before presenting. Every test expects the hand-back count to end at exactly one.
 */
#include "support/DemoService.h"

#include "ads/VelYuMeAdViewController.h"
#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "ads/YuMeInterface.h"
#include "app/VelNotificationNames.h"
#include "platform/adsdk/AdPlaybackView.h"
#include "platform/adsdk/VastAdSdk.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// The screen the ad screen hands back to.
class Continuation : public QObject, public VelYuMeAdViewControllerDelegate {
public:
    // How many times the ad screen has handed back; a second count would mean the immediate and
    // the delayed dismissal both fired.
    int told = 0;
    // The controller passed in the latest hand-back, compared against the presented ad screen.
    ViewController *lastScreen = nullptr;
    void didDismissAdViewController(ViewController *adScreen) override
    {
        ++told;
        lastScreen = adScreen;
    }
};
} // namespace

class TestAdScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsTheAdOverTheWholeScreenThenHandsBackOnce_data();
    void playsTheAdOverTheWholeScreenThenHandsBackOnce();
    void resigningActiveDuringTheAdLeavesAtOnce();
    void dismissalDuringTheDelayedOneTellsOnce();
    void aFailedShowStillHandsBack();
    void aSecondAppearanceStartsNoSecondAd();
    void anAdEndingUnderAnotherScreenHandsBack();

private:
    // Builds a new window and root on every call, replacing the previous test's, and presents the
    // ad screen with m_continuation as its delegate.
    std::shared_ptr<VelYuMeAdViewController> present(const QSizeF &windowSize);
    // Returns false if either initialisation step fails or no ad is ready within 10 s.
    bool prefetch(const QString &path = QStringLiteral("/ads/vast"));

    std::unique_ptr<DemoService> m_service;
    QTemporaryDir m_cache;
    std::unique_ptr<VastAdSdk> m_sdk;
    std::unique_ptr<Window> m_window;
    ViewControllerPtr m_root;
    // One delegate lives for the whole run, so init zeroes it before each test.
    Continuation m_continuation;
};

void TestAdScreen::initTestCase()
{
    m_service = std::make_unique<DemoService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    m_sdk = std::make_unique<VastAdSdk>(m_cache.path());
    VideoAdSdk::setSharedInstance(m_sdk.get()); // before the ad interface takes the handle
    // Confirms that the ad interface's SDK handle is this SDK, so every ad screen below plays
    // through it.
    QCOMPARE(YuMeInterface::sharedYuMeInterface().getYuMeSDKHandle(), m_sdk.get());
}

void TestAdScreen::init()
{
    m_continuation.told = 0;
    m_continuation.lastScreen = nullptr;
}

void TestAdScreen::cleanup()
{
    // Deinitialising here puts the interface back to its uninitialised state, so the next test's
    // prefetch starts it again.
    YuMeInterface::sharedYuMeInterface().yumeDeInit();
    m_root.reset();
    m_window.reset();
}

bool TestAdScreen::prefetch(const QString &path)
{
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    ads.setAdServerUrl(m_service->url(path).toString());
    ads.setAdDomainID(QStringLiteral("brantell-demo"));
    if (!ads.yumeInit() || !ads.yumeInitAd(1))
        return false;
    // Polls while the event loop runs, so the SDK's network replies are handled during the wait.
    return QTest::qWaitFor([&] { return m_sdk->isAdReady(); }, 10000);
}

std::shared_ptr<VelYuMeAdViewController> TestAdScreen::present(const QSizeF &windowSize)
{
    m_window = std::make_unique<Window>(windowSize);
    m_root = ViewController::create<ViewController>();
    m_window->setRootViewController(m_root);
    m_window->makeKeyAndVisible();
    auto ad = ViewController::create<VelYuMeAdViewController>();
    // The delegate travels as a QObject pointer inside a QVariant, which works because
    // Continuation derives from QObject.
    ad->setProperty("viewControllerDelegate", QVariant::fromValue<QObject *>(&m_continuation));
    m_root->presentViewController(ad, false);
    return ad;
}

void TestAdScreen::playsTheAdOverTheWholeScreenThenHandsBackOnce_data()
{
    QTest::addColumn<QSizeF>("windowSize");
    // A landscape and a portrait size, so the check that the ad fills the window does not pass by
    // chance.
    QTest::newRow("tablet") << QSizeF(1024, 768);
    QTest::newRow("phone") << QSizeF(320, 568);
}

void TestAdScreen::playsTheAdOverTheWholeScreenThenHandsBackOnce()
{
    QFETCH(QSizeF, windowSize);
    QVERIFY(prefetch());
    auto ad = present(windowSize);
    QVERIFY(ad->isAdLaunched());
    // The ad view must cover the whole window from the origin, for example 0,0 to 320×568 on the
    // phone row.
    QCOMPARE(ad->adView()->frame(), QRectF(QPointF(0, 0), windowSize));
    QCOMPARE(ad->view()->alpha(), 1.0);
    QCOMPARE(ad->view()->backgroundColor().alpha(), 0); // transparent around the ad
    QVERIFY(m_sdk->playbackView());
    QCOMPARE(m_sdk->playbackView()->size(), windowSize.toSize());

    // Up to 15 s for the clip to play to its end and the screen to leave on its own.
    QTRY_COMPARE_WITH_TIMEOUT(m_continuation.told, 1, 15000);
    QCOMPARE(m_continuation.lastScreen, ad.get());
    QCOMPARE(m_root->presentedViewController(), nullptr);
    // Waiting past the delayed dismissal, plus a 300 ms margin, proves that the delayed path does
    // not report a second time.
    QTest::qWait(VelYuMeAdViewController::kDismissDelayMs + 300);
    QCOMPARE(m_continuation.told, 1);
}

void TestAdScreen::resigningActiveDuringTheAdLeavesAtOnce()
{
    QVERIFY(prefetch());
    auto ad = present(QSizeF(1024, 768));
    // Waits for the first video frame, so the dismissal below comes in the middle of playback
    // rather than before it starts.
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->playbackView() && m_sdk->playbackView()->player()->readyForDisplay(), 8000);
    // What the application delegate does when the window is minimised.
    YuMeInterface::sharedYuMeInterface().yumeDeInit();
    NotificationCenter::defaultCenter().postNotification(VelNotification::AdNeedsDismiss);
    // Checked without waiting: the notification must hand back synchronously, before the event
    // loop runs again.
    QCOMPARE(m_continuation.told, 1);
    QCOMPARE(m_root->presentedViewController(), nullptr);
    // The playback view may be torn down later, so this one is polled.
    QTRY_VERIFY(!m_sdk->playbackView());
    QTest::qWait(VelYuMeAdViewController::kDismissDelayMs + 300);
    QCOMPARE(m_continuation.told, 1);
}

void TestAdScreen::dismissalDuringTheDelayedOneTellsOnce()
{
    QVERIFY(prefetch());
    auto ad = present(QSizeF(1024, 768));
    ad->removeAdView(); // the ad is over: leaves after a second …
    // Removing the ad view hides the screen at once, but the hand-back must not happen until the
    // delay has elapsed.
    QCOMPARE(ad->view()->alpha(), 0.0);
    QCOMPARE(m_continuation.told, 0);
    NotificationCenter::defaultCenter().postNotification(VelNotification::AdNeedsDismiss); // … or at once
    QCOMPARE(m_continuation.told, 1);
    QTest::qWait(VelYuMeAdViewController::kDismissDelayMs + 300);
    QCOMPARE(m_continuation.told, 1);
}

void TestAdScreen::aFailedShowStillHandsBack()
{
    // The no-ad path makes the prefetch fail, yet the screen is still presented, as the app would
    // present it.
    QVERIFY(!prefetch(QStringLiteral("/ads/vast/no-ad")));
    auto ad = present(QSizeF(1024, 768));
    QCOMPARE(ad->view()->alpha(), 0.0); // nothing to see
    // Even with nothing to play, the screen must leave and report exactly once.
    QTRY_COMPARE(m_continuation.told, 1);
    QCOMPARE(m_root->presentedViewController(), nullptr);
}

void TestAdScreen::aSecondAppearanceStartsNoSecondAd()
{
    QVERIFY(prefetch());
    auto ad = present(QSizeF(1024, 768));
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->playbackView(), 5000);
    // A QPointer becomes null if the playback view is destroyed, which is how the test would see a
    // restarted ad.
    QPointer<AdPlaybackView> playing = m_sdk->playbackView();
    auto sheet = ViewController::create<ViewController>();
    ad->presentViewController(sheet, false);
    // Dismissing the sheet makes the ad screen appear again; the same view must keep playing, with
    // no hand-back yet.
    ad->dismissViewControllerAnimated(false); // the ad screen appears a second time
    QCOMPARE(ad->presentedViewController(), nullptr);
    QVERIFY(playing);
    QCOMPARE(m_sdk->playbackView(), playing.data());
    QCOMPARE(m_continuation.told, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_continuation.told, 1, 15000);
}

void TestAdScreen::anAdEndingUnderAnotherScreenHandsBack()
{
    QVERIFY(prefetch());
    auto ad = present(QSizeF(1024, 768));
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->playbackView(), 5000);
    // The covering screen is never dismissed by the test, so ending the ad has to take both
    // screens off the root.
    ad->presentViewController(ViewController::create<ViewController>(), false); // stays up
    QTRY_COMPARE_WITH_TIMEOUT(m_continuation.told, 1, 15000);
    QCOMPARE(m_root->presentedViewController(), nullptr); // the ad screen and what covered it
}

QTEST_MAIN(TestAdScreen)
#include "tst_adscreen.moc"
