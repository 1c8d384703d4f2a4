/*
 * Tests the service's loading path. It covers decoding raw bytes into text with an encoding chosen
 * under a language hint, the Big5 byte cleaner, and the choice of parser from a URL's extension.
 * It also covers full asynchronous loads from local files, special files and a local HTTP server.
 * Delivery rules are checked as well: results arrive later on the main thread and never once the
 * context object is gone. Encoded fixtures are produced at run time with iconv, while corpus
 * samples are read from the source tree and skipped when absent.
 */
#include "SubtitleFixtures.h"
#include "subtitle/SFCharsetDecoder.h"
#include "subtitle/SFSamiParser.h"
#include "subtitle/SFSrtParser.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QThreadPool>
#include <QtTest>

#include <sys/stat.h>

using namespace SubtitleFixtures;

namespace {

// Sample sentences in scripts whose legacy encodings the decoder has to tell apart.
const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
const QString kKorean = QStringLiteral("안녕하세요, 자막 인코딩 시험입니다");
const QString kArabic = QStringLiteral("مرحبا بكم في الترجمة العربية");
const QString kChinese = QStringLiteral("繁體中文字幕測試。這是許多人使用的編碼，");

// One cue from 1 s to 2 s as UTF-8 bytes, which describe renders as "{1, (1.000, 2.000), text}".
QByteArray srtBlock(const QString &text)
{
    return QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n%1\n").arg(text).toUtf8();
}

} // namespace

class TstSubtitleLoading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void decodingChain_data();
    void decodingChain();
    void stateIsNotCarriedToTheNextFile();
    void cleanBig5_data();
    void cleanBig5();
    void parserChoice_data();
    void parserChoice();
    void loadFile_data();
    void loadFile();
    void resultArrivesLaterOnTheMainThread();
    void noResultAfterTheRequesterIsGone();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void loadOverHttp_data();
    void loadOverHttp();
    void corpusSamples_data();
    void corpusSamples();

private:
    QTemporaryDir m_dir;
};

void TstSubtitleLoading::decodingChain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hint");
    // An empty encoding stands for decodeSubtitleData returning nothing, not for an empty name.
    QTest::addColumn<QString>("encoding"); // empty: no encoding decodes the bytes
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("Hello") << QString() << "US-ASCII" << "Hello";
    QTest::newRow("UTF-8 under the cs hint is not read as Latin 2")
        << kCzech.toUtf8() << "cs" << "UTF-8" << kCzech;
    QTest::newRow("UTF-8 Korean is not read as CP949")
        << kKorean.toUtf8() << QString() << "UTF-8" << kKorean;
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBF") + kCzech.toUtf8() << "ar" << "UTF-8" << kCzech;
    QTest::newRow("UTF-16LE with BOM")
        << QByteArray("\xFF\xFE") + encoded(kKorean, "UTF-16LE") << QString() << "UTF-16LE"
        << kKorean;
    QTest::newRow("UTF-16BE with BOM")
        << QByteArray("\xFE\xFF") + encoded(kCzech, "UTF-16BE") << "cs" << "UTF-16BE" << kCzech;
    QTest::newRow("ISO 8859-6 with hint ar")
        << encoded(kArabic, "ISO-8859-6") << "ar" << "ISO-8859-6" << kArabic;
    QTest::newRow("ISO 8859-2 with hint cs")
        << encoded(kCzech, "ISO-8859-2") << "cs" << "ISO-8859-2" << kCzech;
    QTest::newRow("CP949") << encoded(kKorean, "CP949") << QString() << "CP949" << kKorean;
    // Bytes produced as EUC-KR are expected to be reported as CP949, and the unrelated "en" hint
    // must not divert detection.
    QTest::newRow("EUC-KR read as CP949")
        << encoded(kKorean, "EUC-KR") << "en" << "CP949" << kKorean;

    // A stray 0xFF, and a lead byte whose trail is a line end: both go, the line end with them.
    const QByteArray big5 = encoded(kChinese.repeated(4), "BIG5");
    // Three blocks of 4 copies make 12 copies with no line break, because the only newline is
    // dropped together with the lead byte before it.
    QTest::newRow("Big5 with a stray 0xFF and a broken trail byte")
        << big5 + "\xFF" + big5 + "\xA4\n" + big5 << QString() << "BIG5"
        << kChinese.repeated(12);
    // Empty input yields no content at all rather than an empty text.
    QTest::newRow("no bytes") << QByteArray() << QString() << QString() << QString();
}

void TstSubtitleLoading::decodingChain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hint);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    const auto content = SFSubtitleParserService::decodeSubtitleData(bytes, hint);
    // A missing result compares as an empty encoding, and the text is only checked when there is
    // one.
    QCOMPARE(content ? content->encoding : QString(), encoding);
    if (content)
        QCOMPARE(content->text, text);
}

// Converters are kept between files: one refused while shifted into another character set
// must not leave the next file read in that set.
void TstSubtitleLoading::stateIsNotCarriedToTheNextFile()
{
    // The first call must fail to decode. The second call, on plain ASCII with the same charset
    // name, must still give "Hello", so no shifted state may remain from the failure.
    QCOMPARE(SFCharsetDecoder::decode(QByteArray("\x1B$B\x30\x21\xFF"), "ISO-2022-JP"), std::nullopt);
    QCOMPARE(SFCharsetDecoder::decode(QByteArray("Hello"), "ISO-2022-JP"), std::optional<QString>(u"Hello"_qs));
}

// Byte-level filter applied before Big5 decoding. ASCII and line ends pass, valid pairs pass, and
// stray bytes and lead bytes at the end are dropped. A lead with a bad trail loses both, and that
// trail is not read again as a new lead.
void TstSubtitleLoading::cleanBig5_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("ASCII kept") << QByteArray("a\nb") << QByteArray("a\nb");
    QTest::newRow("pairs kept") << QByteArray("\xA4\xA4\xB3\x5C\xA1\x40") << QByteArray("\xA4\xA4\xB3\x5C\xA1\x40");
    QTest::newRow("0x80 and 0xFF dropped") << QByteArray("a\x80\xFF" "b") << QByteArray("ab");
    QTest::newRow("lead before a line end lost with it")
        << QByteArray("x\xA4\ny") << QByteArray("xy");
    QTest::newRow("bad trail not read again as a lead")
        << QByteArray("\xA4\x7F\xA4\xA4") << QByteArray("\xA4\xA4");
    QTest::newRow("lead at the end dropped") << QByteArray("ab\xA4") << QByteArray("ab");
    QTest::newRow("null") << QByteArray() << QByteArray();
}

void TstSubtitleLoading::cleanBig5()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QCOMPARE(SFSubtitleParserService::cleanBig5(input), output);
}

// Extensions match regardless of case, and both "smi" and "sami" choose the SAMI parser. Anything
// after the extension, such as a query, fragment or further path segment, leaves no parser.
void TstSubtitleLoading::parserChoice_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("parser");
    QTest::newRow("Srt") << QUrl("http://h/movie.Srt") << "srt";
    QTest::newRow("SRT local") << QUrl::fromLocalFile("/tmp/A.SRT") << "srt";
    QTest::newRow("smi") << QUrl("https://h/x/movie.smi") << "sami";
    QTest::newRow("sami, the long form") << QUrl::fromLocalFile("/tmp/movie.SAMI") << "sami";
    QTest::newRow("query string after the extension") << QUrl("http://h/movie.srt?lang=ko&t=1") << "none";
    QTest::newRow("fragment after the extension") << QUrl("http://h/movie.SMI#part") << "none";
    QTest::newRow("txt") << QUrl("http://h/movie.txt") << "none";
    QTest::newRow("srt as folder name") << QUrl("http://h/movie.srt/view") << "none";
    QTest::newRow("no extension") << QUrl("http://h/srt") << "none";
}

void TstSubtitleLoading::parserChoice()
{
    QFETCH(QUrl, url);
    QFETCH(QString, parser);
    const std::unique_ptr<SFSubtitleParser> chosen = SFSubtitleParserService::createParserForURL(url);
    // The parser kind is told apart by dynamic_cast. A null parser falls through both casts to
    // "none".
    const QString kind = dynamic_cast<SFSrtParser *>(chosen.get())    ? QStringLiteral("srt")
                         : dynamic_cast<SFSamiParser *>(chosen.get()) ? QStringLiteral("sami")
                                                                      : QStringLiteral("none");
    QCOMPARE(kind, parser);
}

void TstSubtitleLoading::loadFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("tracks");

    // The SRT track's language is the hint passed to the load.
    const QStringList hello{QStringLiteral("ko: {1, (1.000, 2.000), Hello}")};
    QTest::newRow("Srt") << "a.Srt" << QString() << srtBlock("Hello") << "ko" << hello;
    // A file URL with a query string is refused just like an HTTP one, even though the file
    // exists.
    QTest::newRow("query string") << "b.srt" << "x=1" << srtBlock("Hello") << "ko" << QStringList();
    QTest::newRow("txt") << "c.txt" << QString() << srtBlock("Hello") << "ko" << QStringList();
    QTest::newRow("white space only")
        << "d.srt" << QString() << QByteArray(" \r\n\t\n  \n") << "en" << QStringList();
    // An empty file name means loading a path that was never written.
    QTest::newRow("missing file") << "" << QString() << QByteArray() << "en" << QStringList();
    QTest::newRow("Latin 2 SRT under cs")
        << "e.srt" << QString() << encoded(QString::fromUtf8(srtBlock(kCzech)), "ISO-8859-2")
        << "cs" << QStringList{"cs: {1, (1.000, 2.000), " + kCzech + "}"};
    // Valid UTF-8 is parsed without decoding it first, yet to the same text.
    const QByteArray bom("\xEF\xBB\xBF");
    // Two BOMs in a row: the expected single cue shows both are gone before parsing.
    QTest::newRow("UTF-8 with a BOM and the second BOM the decoder drops")
        << "g.srt" << QString() << bom + bom + srtBlock("Hello") << "ko" << hello;
    QTest::newRow("no-break spaces around the arrow")
        << "h.srt" << QString()
        << QStringLiteral("1\n00:00:01,000\u00A0-->\u00A000:00:02,000\nHello").toUtf8() << "ko"
        << hello;
    const QString spaces = QStringLiteral("\u3000\u00A0\n\u2029 ");
    // The padding mixes an ideographic space, a no-break space, a newline and a paragraph
    // separator, and every line ends in CRLF. All of it must be trimmed so the cue parses
    // unchanged.
    QTest::newRow("Unicode white space around the file trimmed")
        << "i.srt" << QString()
        << (spaces + QString::fromUtf8(srtBlock(kCzech)) + spaces).toUtf8().replace("\n", "\r\n")
        << "cs" << QStringList{"cs: {1, (1.000, 2.000), " + kCzech + "}"};
    // The &nbsp; sync at 3000 ms only ends the first cue. The expected end of 2.999 s is 1 ms
    // before it, and the language "ko" comes from the style's lang while the hint is empty.
    const QString samiText = QStringLiteral(
        "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\n.KRCC { Name:Korean; lang:ko-KR; }\n-->"
        "</STYLE></HEAD>\n<BODY>\n<SYNC Start=500><P Class=KRCC>%1\n"
        "<SYNC Start=3000><P Class=KRCC>&nbsp;\n</BODY></SAMI>").arg(kKorean);
    QTest::newRow("CP949 smi")
        << "f.smi" << QString() << encoded(samiText, "CP949") << QString()
        << QStringList{"ko: {1, (0.500, 2.999), " + kKorean + "}"};
}

void TstSubtitleLoading::loadFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, query);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hint);
    QFETCH(QStringList, tracks);
    // A null query string leaves the URL without a query, so only the "query string" row adds one.
    QUrl url = QUrl::fromLocalFile(fileName.isEmpty() ? m_dir.filePath("absent.srt")
                                                      : writeFile(m_dir, fileName, bytes));
    url.setQuery(query);
    QCOMPARE(describe(loadTracks(url, hint)), tracks);
}

// The callback must not have run when the call returns. QTRY_VERIFY then spins the event loop
// until it does, and the thread it ran on is compared with the application's main thread.
void TstSubtitleLoading::resultArrivesLaterOnTheMainThread()
{
    const QUrl url = QUrl::fromLocalFile(writeFile(m_dir, "main.srt", srtBlock("Hi")));
    QObject context;
    bool delivered = false;
    QThread *deliveredOn = nullptr;
    SFSubtitleParserService::subtitleTracksFromContentURL(
        url, "en", &context, [&](const SFSubtitleTrackList &tracks) {
            delivered = !tracks.isEmpty();
            deliveredOn = QThread::currentThread();
        });
    QVERIFY(!delivered);
    QTRY_VERIFY(delivered);
    QCOMPARE(deliveredOn, QCoreApplication::instance()->thread());
}

// The context object is destroyed while the load may still be running. The test waits for the
// global thread pool and then processes events so any posted result is delivered; the callback
// must still not run.
void TstSubtitleLoading::noResultAfterTheRequesterIsGone()
{
    const QUrl url = QUrl::fromLocalFile(writeFile(m_dir, "gone.srt", srtBlock("Hi")));
    bool called = false;
    {
        QObject context;
        SFSubtitleParserService::subtitleTracksFromContentURL(
            url, "en", &context, [&](const SFSubtitleTrackList &) { called = true; });
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents(); // delivers what the loader posted
    QVERIFY(!called);
}

void TstSubtitleLoading::specialFilesAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("endless device") << "/dev/zero";
    // The FIFO and the directory are given .srt names, so the extension alone does not reject
    // them.
    QTest::newRow("FIFO nobody writes to") << "FIFO";
    QTest::newRow("directory") << "DIR";
}

void TstSubtitleLoading::specialFilesAreRefused()
{
    QFETCH(QString, path);
    if (path == QLatin1String("FIFO")) {
        path = m_dir.filePath("pipe.srt");
        // mkfifo fails on an existing path, so any earlier pipe is removed first; 0600 leaves it
        // private to the test user.
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (path == QLatin1String("DIR")) {
        path = m_dir.filePath("folder.srt");
        QVERIFY(QDir().mkpath(path));
    }
    QVERIFY(describe(loadTracks(QUrl::fromLocalFile(path), "en")).isEmpty());
}

// Every route serves the same valid SRT body. Only the plain .srt path may yield a track: a query,
// a 404 status or an unknown extension all yield none.
void TstSubtitleLoading::loadOverHttp_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("tracks");
    QTest::newRow("srt") << "/subs/movie.srt" << QStringList{"en: {1, (1.000, 2.000), Über}"};
    QTest::newRow("query string after the extension")
        << "/subs/movie.srt?token=abc" << QStringList();
    QTest::newRow("error status with a subtitle body") << "/missing/movie.srt" << QStringList();
    QTest::newRow("unknown extension") << "/subs/movie.vtt" << QStringList();
}

void TstSubtitleLoading::loadOverHttp()
{
    QFETCH(QString, path);
    QFETCH(QStringList, tracks);
    QHttpServer server;
    const QByteArray body = srtBlock(QStringLiteral("Über"));
    // The file-name argument is captured by the route and ignored.
    server.route("/subs/<arg>", [body](const QString &) { return body; });
    server.route("/missing/<arg>", [body](const QString &) {
        return QHttpServerResponse("text/plain", body, QHttpServerResponse::StatusCode::NotFound);
    });
    // listen returns 0 on failure, which the following QVERIFY catches.
    const quint16 port = server.listen(QHostAddress::LocalHost);
    QVERIFY(port != 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    QCOMPARE(describe(loadTracks(url, "en")), tracks);
}

void TstSubtitleLoading::corpusSamples_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("Arabic ISO 8859-6 with ar") << "ar_iso-8859-6.txt" << "ar" << "ISO-8859-6";
    QTest::newRow("Czech ISO 8859-2 with cs") << "cs_iso-8859-2.txt" << "cs" << "ISO-8859-2";
    // These two rows have no hint, so the encoding must be found from the bytes alone.
    QTest::newRow("Hungarian ISO 8859-2 detected") << "hu_iso-8859-2.txt" << "" << "ISO-8859-2";
    QTest::newRow("Polish windows-1250 detected") << "pl_windows-1250.txt" << "" << "WINDOWS-1250";
    QTest::newRow("Korean UTF-8") << "ko_utf-8.txt" << "ko" << "UTF-8";
    QTest::newRow("Korean UHC") << "ko_uhc.smi" << "" << "CP949";
}

void TstSubtitleLoading::corpusSamples()
{
    QFETCH(QString, fileName);
    QFETCH(QString, hint);
    QFETCH(QString, encoding);
    // The corpus lives beside the source tree, and a missing sample skips the row instead of
    // failing it.
    const QDir corpus(qEnvironmentVariable("BRANTELL_SOURCE_DIR")
                      + QStringLiteral("/../shared/corpus/encodings"));
    QFile file(corpus.filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("encoding samples not present");
    const QByteArray bytes = file.readAll();
    const auto content = SFSubtitleParserService::decodeSubtitleData(bytes, hint);
    QVERIFY(content);
    QCOMPARE(content->encoding, encoding);
    // iconv converts the sample with the expected encoding to give the reference text that the
    // decoder's output must equal.
    QProcess iconv;
    iconv.start("iconv", {"-f", encoding, "-t", "UTF-8", file.fileName()});
    QVERIFY(iconv.waitForFinished(10000));
    QCOMPARE(content->text, QString::fromUtf8(iconv.readAllStandardOutput()));
}

QTEST_GUILESS_MAIN(TstSubtitleLoading)
#include "tst_subtitleloading.moc"
