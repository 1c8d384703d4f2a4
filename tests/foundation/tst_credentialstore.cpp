#include "platform/foundation/CredentialStore.h"

#include <QtTest>

// Runs against the real Secret Service that the test command starts (gnome-keyring-daemon on a
// private session bus).
class TstCredentialStore : public QObject {
    Q_OBJECT
private slots:
    void storesReadsAndRemovesPassword()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
            || qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains("nonexistent"))
            QSKIP("no session bus: run through scripts/test.sh");
        auto &store = CredentialStore::sharedStore();
        std::optional<bool> stored;
        store.setPassword("VelmoPassword", "pässwörd 1", [&](bool ok) { stored = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(stored.has_value(), 10000);
        QVERIFY(*stored);

        std::optional<std::optional<QString>> read;
        store.readPassword("VelmoPassword", [&](std::optional<QString> v) { read = v; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 10000);
        QCOMPARE(read->value_or(QString()), QStringLiteral("pässwörd 1"));

        std::optional<bool> removed;
        store.removePassword("VelmoPassword", [&](bool ok) { removed = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(removed.has_value(), 10000);
        read.reset();
        store.readPassword("VelmoPassword", [&](std::optional<QString> v) { read = v; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 10000);
        QVERIFY(!read->has_value());
    }

    void unreachableServiceStoresNothing()
    {
        // Registered a second time with a bus address that leads nowhere: the value must not
        // be stored anywhere else.
        if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains("nonexistent"))
            QSKIP("runs as tst_credentialstore_nobus");
        std::optional<bool> stored;
        CredentialStore::sharedStore().setPassword("Probe", "x", [&](bool ok) { stored = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(stored.has_value(), 30000);
        QVERIFY(!*stored);
    }
};

QTEST_GUILESS_MAIN(TstCredentialStore)
#include "tst_credentialstore.moc"
