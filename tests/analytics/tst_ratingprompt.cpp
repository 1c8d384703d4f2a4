/*
 * Tests the RatingPrompt singleton against a RecordingAlertPresenter. Launches are counted in
 * UserDefaults backed by a file in a temporary directory, and the alert appears once the count
 * reaches kLaunchThreshold. Its Rate button passes the store URL to an opener that only records
 * it. The prompt and both stores are process-wide singletons, so init() removes the launch-count
 * and asked keys and resets Settings before each case.
 */
#include "support/RecordingAlertPresenter.h"

#include "platform/analytics/RatingPrompt.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>

class TstRatingPrompt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the defaults at a temporary file so that launch counts never persist outside the
        // test.
        UserDefaults::standardUserDefaults().setFileName(m_dir.filePath("defaults.ini"));
        // Records URLs instead of opening them; returning true reports to the prompt that the URL
        // opened.
        RatingPrompt::sharedPrompt().setUrlOpener([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }

    void init()
    {
        UserDefaults::standardUserDefaults().removeObjectForKey(RatingPrompt::kLaunchCountKey);
        UserDefaults::standardUserDefaults().removeObjectForKey(RatingPrompt::kAskedKey);
        Settings::sharedSettings().clear();
        // Default host and numeric id, which asksOnceAtTheThreshold expects to find in the store
        // URL.
        Settings::sharedSettings().setValue(SettingKey::StorePageHost, "http://127.0.0.1:8080");
        Settings::sharedSettings().setValue(SettingKey::StoreAppId, "123456789");
        m_opened.clear();
    }

    void asksOnceAtTheThreshold_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opensStore");
        QTest::newRow("Not now") << 0 << false;
        QTest::newRow("Rate") << 1 << true;
    }

    void asksOnceAtTheThreshold()
    {
        QFETCH(int, button);
        QFETCH(bool, opensStore);
        RecordingAlertPresenter alerts;
        // kLaunchThreshold - 1 launches stay below the threshold, so no alert may appear yet.
        for (int i = 1; i < RatingPrompt::kLaunchThreshold; ++i)
            RatingPrompt::sharedPrompt().appLaunched();
        QVERIFY(alerts.shown.isEmpty());

        RatingPrompt::sharedPrompt().appLaunched();
        QCOMPARE(alerts.shown.size(), 1);
        const AlertSpec &spec = alerts.shown.first().spec;
        QCOMPARE(spec.title, QString("Brantell"));
        QCOMPARE(spec.cancelButtonTitle, QString("Not now"));
        QCOMPARE(spec.otherButtonTitle, QString("Rate"));
        QCOMPARE(spec.tag, 99);
        // The second argument picks the button: 0 for Not now, 1 for Rate, as the data rows show.
        alerts.tap(0, button);
        const QList<QUrl> expected = opensStore
            ? QList<QUrl>{QUrl("http://127.0.0.1:8080/WebObjects/MZStore.woa/wa/viewSoftware?id=123456789&mt=8")}
            : QList<QUrl>{};
        QCOMPARE(m_opened, expected);

        // Twice the threshold in further launches shows nothing more, whichever button was tapped.
        for (int i = 0; i < 2 * RatingPrompt::kLaunchThreshold; ++i)
            RatingPrompt::sharedPrompt().appLaunched();
        QCOMPARE(alerts.shown.size(), 1);
    }

    void launchCountSurvivesRestart()
    {
        RecordingAlertPresenter alerts;
        for (int i = 1; i < RatingPrompt::kLaunchThreshold; ++i)
            RatingPrompt::sharedPrompt().appLaunched();
        // Setting the same file name reloads the defaults from disk, which mimics a restart; the
        // launch count must survive it.
        UserDefaults::standardUserDefaults().setFileName(UserDefaults::standardUserDefaults().fileName());
        RatingPrompt::sharedPrompt().appLaunched();
        QCOMPARE(alerts.shown.size(), 1);
    }

    void storePageNeedsHostAndNumericAppId_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("host without scheme")
            << "store.example" << "987654321"
            << QUrl("https://store.example/WebObjects/MZStore.woa/wa/viewSoftware?id=987654321&mt=8");
        QTest::newRow("no host") << "" << "987654321" << QUrl();
        QTest::newRow("no app id") << "http://store.example" << "" << QUrl();
        // An app id with anything other than digits gives an empty URL.
        QTest::newRow("app id carrying a query") << "http://store.example" << "1&mt=9#x" << QUrl();
    }

    void storePageNeedsHostAndNumericAppId()
    {
        QFETCH(QString, host);
        QFETCH(QString, appId);
        QFETCH(QUrl, expected);
        Settings::sharedSettings().setValue(SettingKey::StorePageHost, host);
        Settings::sharedSettings().setValue(SettingKey::StoreAppId, appId);
        QCOMPARE(RatingPrompt::storePageUrl(), expected);

        RecordingAlertPresenter alerts;
        // Sets the count one below the threshold so that the single launch below shows the alert.
        UserDefaults::standardUserDefaults().setObject(RatingPrompt::kLaunchThreshold - 1,
                                                       RatingPrompt::kLaunchCountKey);
        RatingPrompt::sharedPrompt().appLaunched();
        alerts.tap(0, 1);
        // When the URL is empty, tapping Rate must open nothing.
        QCOMPARE(m_opened, expected.isEmpty() ? QList<QUrl>{} : QList<QUrl>{expected});
    }

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_opened;
};

QTEST_GUILESS_MAIN(TstRatingPrompt)
#include "tst_ratingprompt.moc"
