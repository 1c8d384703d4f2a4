/*
 * Checks SRT and SAMI parsing of whole file texts into subtitle tracks. The table-driven srtFile
 * and samiFile tests compare each result through describe, one string per track. Each string has a
 * language prefix and frames written as {seqId, (start, end), text}, as the expected rows show.
 * Other tests check the style and language that SRT frames carry, parsing of a single SRT block,
 * parseTime's fields and its exact rounding against std::from_chars, and SAMI class definitions
 * read from CSS.
 */
#include "SubtitleFixtures.h"
#include "subtitle/SFSamiParser.h"
#include "subtitle/SFSrtParser.h"

#include <QtTest>
#include <charconv>
#include <string>

using SubtitleFixtures::describe;

class TstSubtitleParsers : public QObject {
    Q_OBJECT
private slots:
    void srtFile_data();
    void srtFile();
    void srtFramesCarryTheLanguageAndStyle();
    void srtBlockWithEmptyLines();
    void parseTime_data();
    void parseTime();
    void parseTimeRoundsLikeADecimalReader();
    void samiFile_data();
    void samiFile();
    void samiClassDefinition_data();
    void samiClassDefinition();
};

void TstSubtitleParsers::srtFile_data()
{
    QTest::addColumn<QString>("content");
    // An empty list means the parser returned no track at all.
    QTest::addColumn<QStringList>("frames"); // descriptions of the one track's frames, or none

    // The second block's text spans two lines, and the frame keeps them joined by a newline.
    const QString two = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nHello\n\n"
                                       "2\n00:00:03,000 --> 00:00:04,500\nWorld\nagain");
    const QStringList twoFrames{QStringLiteral("{1, (1.000, 2.000), Hello}"
                                               "{2, (3.000, 4.500), World\nagain}")};
    QTest::newRow("plain") << two << twoFrames;
    // The CRLF copy must give identical frames, so no carriage return may stay in the text.
    QTest::newRow("CRLF") << QString(two).replace(QLatin1String("\n"), QLatin1String("\r\n"))
                          << twoFrames;
    QTest::newRow("trailing blank lines") << two + QStringLiteral("\n\n\n\n") << twoFrames;
    QTest::newRow("several blank lines between blocks")
        << QString(two).replace(QLatin1String("Hello\n\n"), QLatin1String("Hello\n\n\n\n"))
        << twoFrames;
    // Text after the end time on the time line is ignored.
    QTest::newRow("display coordinates after the end time")
        << QStringLiteral("1\n00:00:01,000 --> 00:00:02,000 X1:100 X2:600 Y1:20 Y2:80\nHello")
        << QStringList{QStringLiteral("{1, (1.000, 2.000), Hello}")};
    QTest::newRow("extra spaces and tabs around the arrow")
        << QStringLiteral("1\n00:00:01,000   -->\t 00:00:02,000  \nHello")
        << QStringList{QStringLiteral("{1, (1.000, 2.000), Hello}")};
    // A sequence number that does not read as a 32-bit integer becomes 0, and the frame is still
    // kept.
    QTest::newRow("letters as sequence number")
        << QStringLiteral("abc\n00:00:01,000 --> 00:00:02,000\nHello")
        << QStringList{QStringLiteral("{0, (1.000, 2.000), Hello}")};
    QTest::newRow("sequence number beyond 32 bits")
        << QStringLiteral("4294967297\n00:00:01,000 --> 00:00:02,000\nHello")
        << QStringList{QStringLiteral("{0, (1.000, 2.000), Hello}")};
    QTest::newRow("milliseconds kept")
        << QStringLiteral("7\n00:00:01,250 --> 00:00:02,750\nHi")
        << QStringList{QStringLiteral("{7, (1.250, 2.750), Hi}")};
    // Frames keep file order; they are not sorted by start time.
    QTest::newRow("unsorted times keep file order")
        << QStringLiteral("2\n00:00:05,000 --> 00:00:06,000\nB\n\n"
                          "1\n00:00:01,000 --> 00:00:02,000\nA")
        << QStringList{QStringLiteral("{2, (5.000, 6.000), B}{1, (1.000, 2.000), A}")};
    // In a whole file, the blank line right after the time line ends the block, which gives a
    // frame with empty text.
    QTest::newRow("block without text gives an empty frame")
        << QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n\n"
                          "2\n00:00:03,000 --> 00:00:04,000\nB")
        << QStringList{QStringLiteral("{1, (1.000, 2.000), }{2, (3.000, 4.000), B}")};
    // "1" alone is a block of one line and is dropped; the next frame keeps its own id 2.
    QTest::newRow("block of fewer than two lines dropped")
        << QStringLiteral("1\n\n2\n00:00:03,000 --> 00:00:04,000\nB")
        << QStringList{QStringLiteral("{2, (3.000, 4.000), B}")};
    // Both a time line missing its end time and a line that is not a time line drop the whole
    // block, including its text.
    QTest::newRow("time line without two times drops its block")
        << QStringLiteral("1\n00:00:01,000 -->\nA\n\n2\nnot a time line\nB\n\n"
                          "3\n00:00:03,000 --> 00:00:04,000\nC")
        << QStringList{QStringLiteral("{3, (3.000, 4.000), C}")};
    // When no block survives, the parser returns no track rather than an empty one.
    QTest::newRow("no valid block, no track")
        << QStringLiteral("1\nhello\n\n2\n") << QStringList();
    QTest::newRow("empty text, no track") << QString() << QStringList();
}

void TstSubtitleParsers::srtFile()
{
    QFETCH(QString, content);
    QFETCH(QStringList, frames);
    SFSrtParser parser;
    // No language is given, so each description starts with ": ". The next loop strips it so the
    // rows can leave it out; row texts therefore must not contain ": ".
    QStringList described = describe(parser.tracksFromContentString(content, QString()));
    for (QString &track : described)
        track.remove(QStringLiteral(": ")); // no language given
    QCOMPARE(described, frames);
}

void TstSubtitleParsers::srtFramesCarryTheLanguageAndStyle()
{
    SFSrtParser parser;
    // The frame's attributed text carries a style even though the SRT text has none.
    const SFSubtitleTrackList tracks = parser.tracksFromContentString(
        QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nHello"), QStringLiteral("de"));
    QCOMPARE(tracks.size(), 1);
    QCOMPARE(tracks.first()->languageCode(), QStringLiteral("de"));
    const SFTextAttributes *style = tracks.first()->subtitleFrames().first().data().attText().attributes();
    QVERIFY(style);
    QCOMPARE(style->fontName, QStringLiteral("Helvetica-Bold"));
    QCOMPARE(style->fontSize, 18.0);
    QCOMPARE(style->foregroundColor, QColor(0, 255, 0));
    QCOMPARE(style->shadowOffset, QPointF(0, 3));
}

void TstSubtitleParsers::srtBlockWithEmptyLines()
{
    // Parsed on its own, a block may start with a newline and hold runs of empty lines. Empty
    // lines inside the text are dropped, so A and B are joined by one newline, unlike the
    // whole-file case where a blank line ends the block.
    const auto frame = SFSrtParser::makeSubtitleFrameFromSRTString(
        u"\n3\n00:00:01,000 --> 00:00:02,000\n\nA\n\n\nB\n\n");
    QVERIFY(frame);
    QCOMPARE(frame->description(), QStringLiteral("{3, (1.000, 2.000), A\nB}"));
    QVERIFY(frame->data().attText().attributes());
}

void TstSubtitleParsers::parseTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    // The text must have exactly three colon-separated fields, with a comma or point before the
    // fraction. 01:02:03,450 gives 3600 + 120 + 3.45 = 3723.45, and any other field count gives
    // -1.
    QTest::newRow("hours minutes seconds millis") << "01:02:03,450" << 3723.45;
    QTest::newRow("whole seconds") << "00:00:07" << 7.0;
    QTest::newRow("decimal point") << "00:00:01.5" << 1.5;
    QTest::newRow("two fields") << "02:03" << -1.0;
    QTest::newRow("four fields") << "00:01:02:03" << -1.0;
    QTest::newRow("no colon") << "7" << -1.0;
    // Each field reads its leading number, 0 if it has none, so "1h:2m:3s" gives 1, 2 and 3, or
    // 3723 s.
    QTest::newRow("fields without numbers read 0") << "aa:bb:cc" << 0.0;
    QTest::newRow("leading number of each field") << "1h:2m:3s" << 3723.0;
    // A value too large for a double is rejected with -1, as a wrong field count is.
    QTest::newRow("too large for a double") << "1e308:00:00" << -1.0;
}

void TstSubtitleParsers::parseTime()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QCOMPARE(SFSrtParser::parseTime(text), seconds);
}

// Times are read by a shortcut for the usual digits; it must round exactly as a full decimal
// reader does, or frames that touch would stop touching.
void TstSubtitleParsers::parseTimeRoundsLikeADecimalReader()
{
    // i * 9973 stays below 2^31 for i < 40000, and the modulo spreads the millisecond counts over
    // about 27.8 hours.
    for (int i = 0; i < 40000; ++i) {
        const int millis = i * 9973 % 100000000;
        const int hours = millis / 3600000, minutes = millis / 60000 % 60;
        // to_string(1000 + ms) always has four digits, and substr keeps 1 to 3 fraction digits
        // with their leading zeros. For i = 1, millis is 9973 and seconds is "9.97"; the seconds
        // are not zero-padded, so the text is "00:00:9,97".
        const std::string seconds = std::to_string(millis / 1000 % 60) + '.'
            + std::to_string(1000 + millis % 1000).substr(1, i % 3 + 1);
        double secondsValue = 0;
        // from_chars yields the correctly rounded double of the seconds text, and the minutes and
        // hours are added to it.
        std::from_chars(seconds.data(), seconds.data() + seconds.size(), secondsValue);
        const double expected = secondsValue + 60.0 * minutes + 3600.0 * hours;
        const QString text = QString::asprintf("%02d:%02d:", hours, minutes)
            + QString::fromStdString(seconds).replace(QLatin1Char('.'), QLatin1Char(','));
        // Plain == demands bit-for-bit equality, which QCOMPARE's fuzzy double comparison would
        // not.
        QVERIFY2(SFSrtParser::parseTime(text) == expected, qPrintable(text));
    }
}

namespace {

// Wraps the class rules inside the STYLE comment after a generic P rule, and the cues inside BODY,
// with every closing tag present.
QString sami(const QString &styles, const QString &body)
{
    return QStringLiteral("<SAMI>\n<HEAD>\n<TITLE>t</TITLE>\n<STYLE TYPE=\"text/css\"><!--\n"
                          "P { margin-left:8pt; font-size:14pt; }\n")
        + styles + QStringLiteral("-->\n</STYLE>\n</HEAD>\n<BODY>\n") + body
        + QStringLiteral("</BODY>\n</SAMI>\n");
}

// Each rule has a selector, a name, a language with region and a type. The tracks report only the
// part before the hyphen, such as "en".
const QString kEnglish = QStringLiteral(".ENCC { Name:English; lang:en-US; SAMIType:CC; }\n");
const QString kFrench = QStringLiteral(".FRCC { Name:French; lang:fr-FR; SAMIType:CC; }\n");

} // namespace

void TstSubtitleParsers::samiFile_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("tracks");

    // Tracks follow the header's class order. A frame ends 1 ms before the next SYNC of its class
    // (1.999), and a class's last frame lasts 5 s, so the French cue at 1 s ends at 6.
    QTest::newRow("two classes, header order")
        << sami(kEnglish + kFrench,
                QStringLiteral("<SYNC Start=1000><P Class=FRCC>Bonjour\n<P Class=ENCC>Hello\n"
                               "<SYNC Start=2000><P Class=ENCC>Bye\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 1.999), Hello}{2, (2.000, 7.000), Bye}"),
                       QStringLiteral("fr: {1, (1.000, 6.000), Bonjour}")};
    QTest::newRow("header order decides track order")
        << sami(kFrench + kEnglish,
                QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hello<P Class=FRCC>Salut\n"))
        << QStringList{QStringLiteral("fr: {1, (1.000, 6.000), Salut}"),
                       QStringLiteral("en: {1, (1.000, 6.000), Hello}")};
    // A cue holding only &nbsp; makes no frame of its own, but it ends the previous frame 1 ms
    // before its start.
    QTest::newRow("nbsp cue without </P> ends the cue before")
        << sami(kEnglish, QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hello\n"
                                         "<SYNC Start=4000><P Class=ENCC>&nbsp;\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 3.999), Hello}")};
    QTest::newRow("nbsp cue with </P> ends the cue before")
        << sami(kEnglish, QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hello</P>\n"
                                         "<SYNC Start=4000><P Class=ENCC>&nbsp;</P>\n"
                                         "<SYNC Start=5000><P Class=ENCC>Again</P>\n"))
        << QStringList{
               QStringLiteral("en: {1, (1.000, 3.999), Hello}{2, (5.000, 10.000), Again}")};
    QTest::newRow("last cue lasts 5 s")
        << sami(kEnglish, QStringLiteral("<SYNC Start=61500><P Class=ENCC>Last\n"))
        << QStringList{QStringLiteral("en: {1, (61.500, 66.500), Last}")};
    // Without </BODY> or </SAMI>, the final SYNC block is not read, so "One" becomes the last
    // frame and lasts 5 s.
    QTest::newRow("block closing the file without </body> or </sami> dropped")
        << QStringLiteral("<SAMI><HEAD><STYLE>") + kEnglish
               + QStringLiteral("</STYLE></HEAD><BODY>\n<SYNC Start=1000><P Class=ENCC>One\n"
                                "<SYNC Start=2000><P Class=ENCC>Two\n")
        << QStringList{QStringLiteral("en: {1, (1.000, 6.000), One}")};
    // <br> and <BR/> become newlines, and the spaces around them are trimmed.
    QTest::newRow("<br> breaks the line, case kept")
        << sami(kEnglish, QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hello<br>World\n"
                                         "<SYNC Start=2000><P Class=ENCC>Hi <BR/> There\n"))
        << QStringList{QStringLiteral(
               "en: {1, (1.000, 1.999), Hello\nWorld}{2, (2.000, 7.000), Hi\nThere}")};
    // A CRLF followed by indentation collapses to a single space.
    QTest::newRow("line break of the file becomes a space")
        << sami(kEnglish, QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hello\r\n  World\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 6.000), Hello World}")};
    // Other tags such as <B> are removed and &amp; is decoded.
    QTest::newRow("tags and class names in any case")
        << sami(kEnglish, QStringLiteral("<sync start=1000><p class=encc>Mixed <B>Case</B>\n"
                                         "<Sync START=2000><P CLASS=EnCc>Tom &amp; Jerry\n"))
        << QStringList{QStringLiteral(
               "en: {1, (1.000, 1.999), Mixed Case}{2, (2.000, 7.000), Tom & Jerry}")};
    // A cue of a class missing from the header is skipped, and ids count only the kept frames of
    // each track, so "Hi" is 1.
    QTest::newRow("unknown class ignored")
        << sami(kEnglish, QStringLiteral("<SYNC Start=1000><P Class=KRCC>Annyeong\n"
                                         "<SYNC Start=2000><P Class=ENCC>Hi\n"))
        << QStringList{QStringLiteral("en: {1, (2.000, 7.000), Hi}")};
    QTest::newRow("spaces around the colon")
        << sami(QStringLiteral(".ENCC { Name : English; lang: en-US ; }\n"),
                QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hi\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 6.000), Hi}")};
    // A start below zero or beyond the 32-bit range drops only its own SYNC block.
    QTest::newRow("negative start drops the block")
        << sami(kEnglish, QStringLiteral("<SYNC Start=-5><P Class=ENCC>Before\n"
                                         "<SYNC Start=1000><P Class=ENCC>Hi\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 6.000), Hi}")};
    QTest::newRow("start beyond 32 bits drops the block")
        << sami(kEnglish, QStringLiteral("<SYNC Start=99999999999><P Class=ENCC>Never\n"
                                         "<SYNC Start=1000><P Class=ENCC>Hi\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 6.000), Hi}")};
    // A class that has only clearing cues yields no frames, so no track is made for it.
    QTest::newRow("class with only clearing cues gives no track")
        << sami(kEnglish + kFrench, QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hi\n"
                                                   "<SYNC Start=2000><P Class=FRCC>&nbsp;\n"))
        << QStringList{QStringLiteral("en: {1, (1.000, 6.000), Hi}")};
    // Without a header, or without class rules in it, no cue can be assigned and no track is
    // returned.
    QTest::newRow("no header")
        << QStringLiteral("<SAMI><BODY><SYNC Start=1000><P Class=ENCC>Hi</BODY></SAMI>")
        << QStringList();
    QTest::newRow("header without class definitions")
        << sami(QString(), QStringLiteral("<SYNC Start=1000><P Class=ENCC>Hi\n"))
        << QStringList();
}

void TstSubtitleParsers::samiFile()
{
    QFETCH(QString, content);
    QFETCH(QStringList, tracks);
    SFSamiParser parser;
    // The "xx" language appears in none of the expected rows; each track's language comes from its
    // class.
    QCOMPARE(describe(parser.tracksFromContentString(content, QStringLiteral("xx"))), tracks);
}

void TstSubtitleParsers::samiClassDefinition_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("description");
    QTest::newRow("all properties")
        << ".KRCC {Name:Korean; lang:ko-KR; SAMIType:CC;}" << true
        << "SFSamiClass: {classId: KRCC, name: Korean,lang: ko, type: CC}";
    QTest::newRow("keys in any case, language without region")
        << ".Sub1 { NAME:Sub; LANG:de; }" << true
        << "SFSamiClass: {classId: Sub1, name: Sub,lang: de, type: }";
    // Without a leading "." selector, or without any key:value property, the result is empty.
    QTest::newRow("no selector") << "ENCC { lang:en-US; }" << false << "";
    QTest::newRow("no readable property") << ".ENCC { lang=en; }" << false << "";
}

void TstSubtitleParsers::samiClassDefinition()
{
    QFETCH(QString, css);
    QFETCH(bool, valid);
    QFETCH(QString, description);
    const std::optional<SFSamiClass> samiClass = SFSamiClass::samiClassFromCssString(css);
    QCOMPARE(samiClass.has_value(), valid);
    if (samiClass)
        QCOMPARE(samiClass->description(), description);
}

QTEST_GUILESS_MAIN(TstSubtitleParsers)
#include "tst_subtitleparsers.moc"
