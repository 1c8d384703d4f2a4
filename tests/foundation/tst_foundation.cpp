#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TstFoundation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        UserDefaults::standardUserDefaults().setFileName(m_dir.filePath("defaults.ini"));
    }

    void notificationsReachLiveObserversOnly()
    {
        auto &center = NotificationCenter::defaultCenter();
        int calls = 0;
        std::optional<QVariantMap> seen;
        {
            QObject observer;
            center.addObserver(&observer, "N", [&](const Notification &n) {
                ++calls;
                seen = n.userInfo;
            });
            center.postNotification("N", nullptr, QVariantMap{{"k", 1}});
            center.postNotification("Other");
            QCOMPARE(calls, 1);
            QCOMPARE(seen->value("k").toInt(), 1);
            center.postNotification("N");
            QVERIFY(!seen.has_value()); // no userInfo is not an empty userInfo
        }
        center.postNotification("N");
        QCOMPARE(calls, 2);
        QCOMPARE(center.observationCount(), 0);
    }

    void notificationSenderFilterAndRemovalDuringDelivery()
    {
        auto &center = NotificationCenter::defaultCenter();
        QObject a, b, sender, other;
        int aCalls = 0, bCalls = 0;
        // a removes b while the notification is being delivered: b must not be called.
        center.addObserver(&a, "N", [&](const Notification &) {
            ++aCalls;
            center.removeObserver(&b);
        });
        center.addObserver(&b, "N", [&](const Notification &) { ++bCalls; }, &sender);
        center.postNotification("N", &other);
        QCOMPARE(aCalls, 1);
        QCOMPARE(bCalls, 0);
        center.removeObserver(&a);
        center.addObserver(&b, "N", [&](const Notification &) { ++bCalls; }, &sender);
        center.postNotification("N", &sender);
        QCOMPARE(bCalls, 1);
        center.removeObserver(&b);
    }

    void userDefaultsPersistAndRemove()
    {
        auto &d = UserDefaults::standardUserDefaults();
        d.setObject(QStringLiteral("abc"), "SessionID");
        d.setObject(1.5e9, "kAppUpdateCheckerReminderRequestDate");
        QVERIFY(d.synchronize());
        QSettings raw(d.fileName(), QSettings::IniFormat);
        QCOMPARE(raw.value("SessionID").toString(), QStringLiteral("abc"));
        QCOMPARE(d.doubleForKey("kAppUpdateCheckerReminderRequestDate"), 1.5e9);
        d.setObject(QVariant(), "SessionID");
        QVERIFY(!d.objectForKey("SessionID").isValid());
    }

    // It holds the session id: owner-only in an owner-only directory, whatever the umask.
    void userDefaultsFileIsOwnerOnly()
    {
        ::umask(022);
        QTemporaryDir dir;
        UserDefaults &d = UserDefaults::standardUserDefaults();
        const QString saved = d.fileName();
        d.setFileName(dir.filePath("config/Brantell/userdefaults.ini"));
        d.setObject(QStringLiteral("abc"), "SessionID");
        QVERIFY(d.synchronize());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(d.fileName()).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(dir.filePath("config/Brantell")).permissions() & others, QFileDevice::Permissions());
        d.setFileName(saved);
    }

    void deviceIdentifierRule()
    {
        auto &device = Device::currentDevice();
        auto &d = UserDefaults::standardUserDefaults();
        d.removeObjectForKey("identifierForVendor");

        device.setVendorIdentifierAvailable(false);
        const QString first = device.deviceIdentifier();
        QCOMPARE(first.size(), 36);
        QCOMPARE(first, first.toUpper());
        QCOMPARE(device.deviceIdentifier(), first);
        QCOMPARE(d.stringForKey("identifierForVendor"), first);

        device.setVendorIdentifierAvailable(true);
        d.removeObjectForKey("identifierForVendor");
        if (device.identifierForVendor()) {
            const QString vendor = device.deviceIdentifier();
            QCOMPARE(vendor, device.deviceIdentifier());
            QVERIFY(!d.objectForKey("identifierForVendor").isValid());
        }
    }

    void delayedCallsCancelByTarget()
    {
        QObject target, other;
        int fired = 0;
        DelayedCall::perform(&target, 10, [&] { fired += 1; });
        DelayedCall::perform(&other, 10, [&] { fired += 10; });
        QCOMPARE(DelayedCall::pendingCount(&target), 1);
        DelayedCall::cancelPreviousPerformRequests(&target);
        QTRY_COMPARE(fired, 10);
        QCOMPARE(DelayedCall::pendingCount(&other), 0);
        {
            QObject dying;
            DelayedCall::perform(&dying, 0, [&] { fired += 100; });
        }
        QTest::qWait(20);
        QCOMPARE(fired, 10);
    }

    void redactsSecrets_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("session") << "/addFavorite.php?appId=4&session-id=abc123&videoId=7"
                                 << "/addFavorite.php?appId=4&session-id=***&videoId=7";
        QTest::newRow("form") << "user=bob&pass=s3cret" << "user=bob&pass=***";
        QTest::newRow("token") << "?auth-token=1234567&x=1" << "?auth-token=***&x=1";
        QTest::newRow("json") << R"({"session-id": "zz9", "status": "ok"})"
                              << R"({"session-id": "***", "status": "ok"})";
        QTest::newRow("oauth") << "/cb?code=xyz&state=1" << "/cb?code=***&state=1";
        QTest::newRow("plain") << "/index.php?appId=4&siteId=46" << "/index.php?appId=4&siteId=46";
        QTest::newRow("json value with space") << R"({"password":"a b","user":"x"})"
                                               << R"({"password":"***","user":"x"})";
        QTest::newRow("json value with quote and comma")
            << "{\"pass\": \"a\\\"b, c}\", \"n\": 1}" << R"({"pass": "***", "n": 1})";
        QTest::newRow("json number") << R"({"token":1234567,"n":1})" << R"({"token":***,"n":1})";
        QTest::newRow("form value with space") << "user=bob&password=a b c&remember=1"
                                               << "user=bob&password=***&remember=1";
        QTest::newRow("form value with quote") << "pass=it's \"x\"" << "pass=***";
        QTest::newRow("bearer header") << "Authorization: Bearer eyJhbGci.OiJ-IUz_I1.NiJ9=="
                                       << "Authorization: Bearer ***";
        QTest::newRow("bearer alone") << "sent Bearer abc.def to /graph/me" << "sent Bearer *** to /graph/me";
        QTest::newRow("api key header") << "X-Api-Key: 0123456789abcdef" << "X-Api-Key: ***";
        QTest::newRow("session in path") << "http://h/1.0/auth/s3ss10n?auth-token=1"
                                         << "http://h/1.0/auth/***?auth-token=***";
        QTest::newRow("session path end") << "GET /1.0/auth/abc" << "GET /1.0/auth/***";
    }
    void redactsSecrets()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(Log::redact(in), out);
    }

    void settingsFromFile()
    {
        const QString path = m_dir.filePath("deploy.ini");
        {
            QSettings f(path, QSettings::IniFormat);
            f.setValue(SettingKey::RecordApiHost, "http://127.0.0.1:9");
            f.setValue(SettingKey::AccessToken, "1234567");
        }
        auto &s = Settings::sharedSettings();
        QVERIFY(s.load(path));
        QCOMPARE(s.value(SettingKey::RecordApiHost), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(s.intValue(SettingKey::AccessToken), 1234567);
        QVERIFY(s.value(SettingKey::StoreAppId).isEmpty());
        QVERIFY(!s.load(m_dir.filePath("missing.ini")));
        QCOMPARE(s.value(SettingKey::AccessToken), QStringLiteral("1234567"));
    }

    // Debug lines stay quiet unless a rule (QT_LOGGING_RULES, or the same rules set here)
    // asks for a subsystem's.
    void loggingIsInfoByDefaultAndDebugOnRequest()
    {
        const QList<const QLoggingCategory *> categories{&lcNet(), &lcPlayer(), &lcBrowse(), &lcApp()};
        for (const QLoggingCategory *category : categories) {
            QVERIFY2(QByteArray(category->categoryName()).startsWith("brantell."), category->categoryName());
            QVERIFY(!category->isDebugEnabled());
            QVERIFY(category->isInfoEnabled());
        }
        QLoggingCategory::setFilterRules(QStringLiteral("brantell.net.debug=true"));
        QVERIFY(lcNet().isDebugEnabled());
        QVERIFY(!lcPlayer().isDebugEnabled());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!lcNet().isDebugEnabled());
    }

    // Written by hand: a comma does not make a value a list, quotes are the INI way to quote.
    void settingsAreReadAsWritten()
    {
        const QString path = m_dir.filePath("by-hand.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[service]\n"
                   "appLoggerURL = http://127.0.0.1:9/log?device=%@&doc=%@, type=%@&label=%@\n"
                   "recordApiHost=\"http://127.0.0.1:9\"\n"
                   "[site]\n"
                   "homePage=http://127.0.0.1:9/a,b,,c\n");
        file.close();
        auto &s = Settings::sharedSettings();
        QVERIFY(s.load(path));
        QCOMPARE(s.value(SettingKey::AppLoggerUrl),
                 QStringLiteral("http://127.0.0.1:9/log?device=%@&doc=%@, type=%@&label=%@"));
        QCOMPARE(s.value(SettingKey::RecordApiHost), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(s.value(SettingKey::SiteHomePage), QStringLiteral("http://127.0.0.1:9/a,b,,c"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstFoundation)
#include "tst_foundation.moc"
