/*
 * Runs the subtitle-dump tool as a child process in the fixture directory and checks its exit code
 * and standard output row by row. Output is one JSON line per track, then one per frame, with exit
 * code 1 when nothing loads and 2 for usage errors. --encoding prints only the detected encoding
 * name, or "none".
 */
#include "SubtitleFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace SubtitleFixtures;

class TstSubtitleDump : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();

private:
    QTemporaryDir m_dir;
};

void TstSubtitleDump::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Cues are out of order (seq 2 before 1), and the text holds a quote, a backslash, a line
    // break and a tag. This checks that frames keep file order and that text is escaped, not
    // altered.
    writeFile(m_dir, "a.srt",
              "2\n00:00:01,250 --> 00:00:02,000\nSay \"hi\"\\\n<i>now</i>\n\n"
              "1\n00:00:00,500 --> 00:00:01,000\nfirst\n");
    // Korean is declared first in the header, and the file is CP949, which the "encoding" row
    // expects to see reported.
    writeFile(m_dir, "b.smi",
              encoded("<SAMI><HEAD><STYLE>.KRCC {lang:ko-KR;}\n.ENCC {lang:en-US;}</STYLE></HEAD>"
                      "<BODY><SYNC Start=1000><P Class=ENCC>Hi<P Class=KRCC>안녕\n</BODY></SAMI>",
                      "CP949"));
    // Valid SRT content under a .txt name: no parser is chosen, so the expected exit code is 1.
    writeFile(m_dir, "c.txt", "1\n00:00:01,000 --> 00:00:02,000\nx\n");
}

void TstSubtitleDump::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // JSON lines, compared as compact JSON

    QTest::newRow("srt tracks then frames in file order")
        << QStringList{"--lang", "fr", "a.srt"} << 0
        << QStringList{R"({"frames":2,"language":"fr","track":0})",
                       R"({"end":2,"seq":2,"start":1.25,"text":"Say \"hi\"\\\n<i>now</i>","track":0})",
                       R"({"end":1,"seq":1,"start":0.5,"text":"first","track":0})"};
    // The last sync has no successor, and its expected end of 6 s is 5 s after its start at 1 s.
    QTest::newRow("sami tracks in header order")
        << QStringList{"b.smi"} << 0
        << QStringList{R"({"frames":1,"language":"ko","track":0})",
                       R"({"frames":1,"language":"en","track":1})",
                       R"({"end":6,"seq":1,"start":1,"text":"안녕","track":0})",
                       R"({"end":6,"seq":1,"start":1,"text":"Hi","track":1})"};
    QTest::newRow("encoding") << QStringList{"--encoding", "b.smi"} << 0 << QStringList{"CP949"};
    QTest::newRow("no tracks") << QStringList{"c.txt"} << 1 << QStringList();
    QTest::newRow("missing file") << QStringList{"absent.srt"} << 1 << QStringList();
    // A missing file still prints "none" for --encoding, but exits with 1.
    QTest::newRow("no encoding for a missing file")
        << QStringList{"--encoding", "absent.srt"} << 1 << QStringList{"none"};
    QTest::newRow("no argument") << QStringList() << 2 << QStringList();
    QTest::newRow("two arguments") << QStringList{"a.srt", "b.smi"} << 2 << QStringList();
    QTest::newRow("unknown option") << QStringList{"--nope", "a.srt"} << 2 << QStringList();
}

// The tool is found through BRANTELL_BINARY_DIR, and the working directory makes the bare file
// names resolve in m_dir.
void TstSubtitleDump::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QProcess dump;
    dump.setWorkingDirectory(m_dir.path());
    dump.start(qEnvironmentVariable("BRANTELL_BINARY_DIR")
                   + QStringLiteral("/tools/subtitle-dump/subtitle-dump"),
               arguments);
    QVERIFY(dump.waitForFinished(20000));
    QCOMPARE(dump.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dump.exitCode(), exitCode);
    if (exitCode == 2)
        return; // usage goes to stderr
    QStringList output;
    // Lines that parse as JSON objects are re-serialised compactly; QJsonObject orders keys
    // alphabetically, so the tool's key order and spacing do not matter. Other lines, such as an
    // encoding name, are compared verbatim.
    for (const QByteArray &line : dump.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(line);
        output.append(json.isObject() ? QString::fromUtf8(json.toJson(QJsonDocument::Compact))
                                      : QString::fromUtf8(line));
    }
    QCOMPARE(output, lines);
}

QTEST_GUILESS_MAIN(TstSubtitleDump)
#include "tst_subtitledump.moc"
