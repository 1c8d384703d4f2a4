/*
 * Tests ConfigurationFile::load on plist files written into a temporary directory. String values
 * may hold ${section/key} references, which are replaced with values from the shared Settings that
 * initTestCase fills. Keys whose reference is unset and values that are not strings are left out
 * of the map. A missing, malformed or non-dictionary file yields an empty map.
 */
#include "app/ConfigurationFile.h"
#include "platform/foundation/Settings.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Wraps entries in the plist header and root dict, so rows give only keys and values.
QByteArray plist(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries
           + "\n</dict>\n</plist>\n";
}
} // namespace

class TstConfigurationFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Settings &settings = Settings::sharedSettings();
        // Cleared first so only these two settings exist and ${service/nothing} is surely unset.
        settings.clear();
        settings.setValue("service/appLoggerURL", "https://log.example/l?d=%@&doc=%@&t=%@&dev=%@");
        settings.setValue("test/host", "cdn.example");
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("setting resolved")
            << plist("<key>AppLoggerURL</key><string>${service/appLoggerURL}</string>")
            << QVariantMap{{"AppLoggerURL", "https://log.example/l?d=%@&doc=%@&t=%@&dev=%@"}};
        QTest::newRow("setting inside a text")
            << plist("<key>K</key><string>https://${test/host}/m?a=%d</string>")
            << QVariantMap{{"K", "https://cdn.example/m?a=%d"}};
        QTest::newRow("unset setting leaves the key out")
            << plist("<key>A</key><string>${service/nothing}</string><key>B</key><string>x</string>")
            << QVariantMap{{"B", "x"}};
        QTest::newRow("other value types skipped")
            << plist("<key>N</key><integer>4</integer><key>B</key><string>x</string>")
            << QVariantMap{{"B", "x"}};
        QTest::newRow("missing file") << QByteArray() << QVariantMap();
        QTest::newRow("malformed") << QByteArray("<plist><dict><key>A</key><string>x</dict>")
                                   << QVariantMap();
        QTest::newRow("not a dictionary")
            << QByteArray("<plist><array><string>x</string></array></plist>") << QVariantMap();
    }
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVariantMap, expected);
        // Named by the row's data tag, so each row has its own file and the missing-file row
        // points at a path never written.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".plist");
        // Only a null array skips writing; QByteArray() is null, so that row leaves no file.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is flushed and closed when it leaves scope, before load reads it.
            file.write(content);
        }
        QCOMPARE(ConfigurationFile::load(path), expected);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TstConfigurationFile)
#include "tst_configurationfile.moc"
