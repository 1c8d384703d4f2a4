/*
 * Unit-tests the ad interface against a scripted SDK and a stub ad screen, without any network or
 * real playback. FakeSdk logs each call by name and succeeds or fails as the test sets it, filling
 * the error text only on failure. Screen counts removals, records message boxes as "text|button"
 * and lends a widget whose size the interface reports. The tests cover the launch policy
 * (activation, interval counter, random draw), reading ad settings from a channel list answer, the
 * preconditions of initialisation, deinitialisation, the error path of showing, and how SDK event
 * codes are turned into screen calls.
 */
#include "ads/YuMeInterface.h"
#include "ads/YuMeViewControllerDelegate.h"
#include "model/AdSettings.h"

#include <QWidget>
#include <QtTest>

namespace {

// A scripted SDK: answers as told and records what it was asked.
class FakeSdk : public VideoAdSdk {
public:
    // Names of the SDK calls in order, with the ad type appended for initAd and show.
    QStringList calls;
    bool succeed = true;
    QString errorText;
    AdSdkParams params;

    // Shared by every override: logs the call and, when failing with an error object given, copies
    // errorText into its description.
    bool answer(const QString &call, AdSdkError *error)
    {
        calls << call;
        if (!succeed && error)
            error->description = errorText;
        return succeed;
    }
    bool initialise(const AdSdkParams &p, VideoAdSdkDelegate *, AdSdkError *e) override
    {
        // Keeps the parameters so a test can check what the interface passed at initialisation.
        params = p;
        return answer("init", e);
    }
    bool deinitialise(AdSdkError *e) override { return answer("deinit", e); }
    bool setParentView(QWidget *, QObject *, AdSdkError *e) override { return answer("parent", e); }
    bool initAd(int type, AdSdkError *e) override { return answer(QString("initAd %1").arg(type), e); }
    bool showAd(int type, AdSdkError *e) override { return answer(QString("show %1").arg(type), e); }
    bool stopAd(AdSdkError *e) override { return answer("stop", e); }
};

class Screen : public QObject, public YuMeViewControllerDelegate {
public:
    int removed = 0;
    QStringList boxes;
    QWidget view;
    // Each answers method returns true, so the interface may call every delegate method of this
    // stub.
    bool answersRemoveAdView() const override { return true; }
    void removeAdView() override { ++removed; }
    bool answersGetAdView() const override { return true; }
    QWidget *getAdView() override { return &view; }
    bool answersErrorReport() const override { return true; }
    // Text and button are joined with "|", so a test compares each box as one string, e.g. "no
    // fill|OK".
    void displayBox(const QString &text, const QString &button) override { boxes << text + "|" + button; }
};

} // namespace

class TstYuMeInterface : public QObject {
    Q_OBJECT
private slots:
    void policy_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("probability");
        // Values handed out one per call by the random source; rows that never draw leave it
        // empty.
        QTest::addColumn<QList<quint32>>("draws");
        QTest::addColumn<QString>("answers");
        const QList<quint32> none;
        QTest::newRow("activation off") << false << 1 << 10 << none << "NNNN";
        QTest::newRow("every video") << true << 1 << 0 << none << "YYYY";
        // With interval 3 and the counter at 1 after init, every third call launches: N, N, Y, N,
        // N, Y, N.
        QTest::newRow("every third") << true << 3 << 0 << none << "NNYNNYN";
        // A negative interval never launches, even though the probability is set.
        QTest::newRow("negative interval") << true << -2 << 10 << none << "NNN";
        QTest::newRow("random, probability 0")
            << true << 0 << 0 << QList<quint32>{0, 1, 5, 10} << "NNNN";
        // the draw is taken modulo 11: 11 and 22 draw 0, 21 draws 10
        QTest::newRow("random, probability 10")
            << true << 0 << 10 << QList<quint32>{0, 1, 10, 11, 21, 22} << "NYYNYN";
        // Consistent with a launch when the draw modulo 11 is between 1 and the probability: 4
        // gives Y, 5 gives N, 3 gives Y.
        QTest::newRow("random, probability 4")
            << true << 0 << 4 << QList<quint32>{4, 5, 3} << "YNY";
        // A probability of 50 still refuses a draw of 0 and accepts 10.
        QTest::newRow("random, probability above 10")
            << true << 0 << 50 << QList<quint32>{0, 10} << "NY";
    }
    void policy()
    {
        QFETCH(bool, activation);
        QFETCH(int, interval);
        QFETCH(int, probability);
        QFETCH(QList<quint32>, draws);
        QFETCH(QString, answers);
        FakeSdk sdk;
        YuMeInterface ads(&sdk);
        ads.setAdServerUrl("http://127.0.0.1:1/vast");
        ads.setAdDomainID("demo");
        ads.setAdActivation(activation);
        ads.setAdInterval(interval);
        ads.setAdProbability(probability);
        QVERIFY(ads.yumeInit());
        // A successful init sets the launch counter to 1, the starting point for the interval
        // rows.
        QCOMPARE(ads.adSkipTrack, 1);
        int next = 0;
        // QList::value returns 0 past the end, so extra draws are read as 0 rather than failing.
        ads.setRandomSource([&] { return draws.value(next++); });
        QString got;
        for (int i = 0; i < answers.size(); ++i)
            got += ads.validateAdLaunch() ? 'Y' : 'N';
        QCOMPARE(got, answers);
        if (!activation)
            QCOMPARE(ads.adSkipTrack, 1); // the counter does not move while ads are off
    }

    // The channel list's ad keys as read and applied: a value of the wrong kind ends the
    // reading (the SDK is then not started), and keys absent leave the values as they were.
    void channelListSettings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("complete");
        QTest::newRow("no ad keys: unchanged, SDK still started")
            << QByteArray(R"({"channels": []})") << 7 << true;
        QTest::newRow("boolean activation stops the extraction")
            << QByteArray(R"({"channels": [], "adActivation": true, "adInterval": "3"})") << 7 << false;
        QTest::newRow("texts applied")
            << QByteArray(R"({"channels": [], "adActivation": "false", "adInterval": "2"})") << 2 << true;
        QTest::newRow("numeric interval") << QByteArray(R"({"adInterval": 4})") << 4 << true;
        // The interval 5 is applied although a null value later ends the reading, so values read
        // before the stop are kept.
        QTest::newRow("null switch stops") << QByteArray(R"({"adInterval": 5, "showvideoinfo": null})") << 5 << false;
    }
    void channelListSettings()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, interval);
        QFETCH(bool, complete);
        const std::optional<AdSettings> settings = AdSettings::fromChannelListAnswer(body);
        QVERIFY(settings);
        QCOMPARE(settings->complete, complete);
        // No SDK is needed just to apply settings.
        YuMeInterface ads(nullptr);
        ads.setAdInterval(7);
        ads.setAdActivation(true);
        ads.applySettings(*settings);
        QCOMPARE(ads.adInterval, interval);
        // Activation should end false only where the body holds the text "false"; the boolean true
        // row leaves it at true.
        QCOMPARE(ads.adActivation, !body.contains("\"false\""));
    }
    void malformedChannelListHasNoSettings()
    {
        // Both a truncated body and an empty object give no settings at all.
        QVERIFY(!AdSettings::fromChannelListAnswer("{\"channels\": ["));
        QVERIFY(!AdSettings::fromChannelListAnswer("{}"));
    }

    void initNeedsSdkAndSettings()
    {
        FakeSdk sdk;
        YuMeInterface bare(nullptr);
        bare.setAdServerUrl("x");
        bare.setAdDomainID("y");
        // Without an SDK, init fails even when URL and domain are set.
        QVERIFY(!bare.yumeInit());
        YuMeInterface ads(&sdk);
        QVERIFY(!ads.yumeInit()); // no settings yet
        // The missing settings are caught before the SDK is touched.
        QVERIFY(sdk.calls.isEmpty());
        // No launch is allowed before a successful init.
        QVERIFY(!ads.validateAdLaunch());
        ads.setAdServerUrl("http://ads");
        ads.setAdDomainID("dom");
        QVERIFY(ads.yumeInit());
        QCOMPARE(sdk.params.adServerUrl, QStringLiteral("http://ads"));
        // The storage size and automatic prefetch are fixed by the interface rather than set by
        // this test.
        QCOMPARE(sdk.params.storageSizeMb, 3.0);
        QVERIFY(sdk.params.autoPrefetch);
    }

    void deInitStopsThenResetsCounter()
    {
        FakeSdk sdk;
        YuMeInterface ads(&sdk);
        ads.setAdActivation(true);
        ads.setAdInterval(5);
        // No init here, so these two calls alone take the counter from its starting value to 2.
        ads.validateAdLaunch();
        ads.validateAdLaunch();
        QCOMPARE(ads.adSkipTrack, 2);
        // Code 3 marks an ad as ready.
        ads.adEvent(1, 3, {});
        QVERIFY(ads.isAdReady());
        QVERIFY(ads.yumeDeInit());
        // Deinit stops playback before it deinitialises the SDK, in that order.
        QCOMPARE(sdk.calls, QStringList({"stop", "deinit"}));
        QCOMPARE(ads.adSkipTrack, 1);
        QVERIFY(!ads.isAdReady());
    }

    void failedShowRemovesAdScreenAndReports()
    {
        FakeSdk sdk;
        YuMeInterface ads(&sdk);
        Screen screen;
        ads.setViewControllerDelegate(&screen);
        sdk.succeed = false;
        sdk.errorText = "no fill";
        // A failed show with an error description removes the ad screen once and shows the
        // description with an OK button.
        QVERIFY(!ads.yumeShowAd(1));
        QCOMPARE(screen.removed, 1);
        QCOMPARE(screen.boxes, QStringList{"no fill|OK"});
        // without error information nothing is reported and the screen stays
        sdk.errorText.clear();
        QVERIFY(!ads.yumeShowAd(1));
        // The removal count stays at 1, so the second failure did not remove the screen again.
        QCOMPARE(screen.removed, 1);
    }

    void events()
    {
        FakeSdk sdk;
        YuMeInterface ads(&sdk);
        auto screen = std::make_unique<Screen>();
        ads.setViewControllerDelegate(screen.get());
        ads.adEvent(1, 3, {});
        QVERIFY(ads.isAdReady());
        // Code 7 clears readiness, and code 8 removes the ad screen.
        ads.adEvent(1, 7, {});
        QVERIFY(!ads.isAdReady());
        ads.adEvent(1, 8, "done");
        QCOMPARE(screen->removed, 1);

        screen->view.resize(1024, 768);
        AdViewInfo info;
        // The parent view info is taken from the delegate's widget, here 1024×768.
        QVERIFY(ads.parentViewInfo(&info));
        QCOMPARE(info.width, 1024);
        QCOMPARE(info.height, 768);

        // expiry prefetches the same type later on the main thread; unknown types prefetch 0
        ads.adEvent(2, 10, {});
        ads.adEvent(7, 10, {});
        // Nothing is asked of the SDK at the moment of the expiry events; the prefetches come only
        // after the event loop runs.
        QVERIFY(sdk.calls.isEmpty());
        QTRY_COMPARE(sdk.calls, QStringList({"initAd 2", "initAd 0"}));

        screen.reset(); // a screen that is gone is not asked anything
        // The stub is a QObject, so after it is deleted the interface must see its absence instead
        // of calling it.
        ads.adEvent(1, 8, {});
        QVERIFY(!ads.parentViewInfo(&info));
    }
};

QTEST_MAIN(TstYuMeInterface)
#include "tst_yumeinterface.moc"
