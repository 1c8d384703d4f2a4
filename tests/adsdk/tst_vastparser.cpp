/*
 * Drives VastParser, MediaFileChooser and TrackingPinger through Qt Test cases, most of them
 * data-driven: each *_data slot adds named rows to typed columns, and the slot of the same name
 * fetches one row at a time with QFETCH. The parser gets several inputs: a full inline document, a
 * table of accepted and refused byte strings, deeply nested input run on a thread with a small
 * stack, and clock-time strings. The chooser gets media lists checked against a 1024x768 size, and
 * the pinger gets URLs that carry bracketed macros. Every check runs on the value returned by a
 * static call, so no state carries over from one case to the next.
 */
#include "platform/adsdk/MediaFileChooser.h"
#include "platform/adsdk/TrackingPinger.h"
#include "platform/adsdk/VastParser.h"

#include <QtTest>

using Kind = VastParser::Result::Kind;
// Registering Kind and VastMediaFile as metatypes lets them be stored in QTest data columns and
// read back with QFETCH, including the QList<VastMediaFile> column in mediaChoice_data.
Q_DECLARE_METATYPE(VastParser::Result::Kind)
Q_DECLARE_METATYPE(VastMediaFile)

namespace {
// The first Ad's InLine holds a companion-only creative, then a Linear with a 12.5 s duration and
// a 25% skip offset, then a second Linear of 30 s. The second Ad follows. This lets
// readsTheFirstLinearOfTheFirstAd show that only the first Linear of the first Ad is read.
const QByteArray kInline = R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="4.1">
  <Ad id="first">
    <InLine>
      <Impression><![CDATA[ http://ads.test/imp ]]></Impression>
      <Error>http://ads.test/err?c=[ERRORCODE]</Error>
      <Creatives>
        <Creative><CompanionAds><Companion/></CompanionAds></Creative>
        <Creative>
          <Linear skipoffset="25%">
            <Duration>00:00:12.500</Duration>
            <TrackingEvents>
              <Tracking event="start">http://ads.test/start</Tracking>
              <Tracking event="midpoint">http://ads.test/mid</Tracking>
            </TrackingEvents>
            <VideoClicks>
              <ClickThrough>https://shop.test/</ClickThrough>
              <ClickTracking>http://ads.test/click</ClickTracking>
            </VideoClicks>
            <MediaFiles>
              <MediaFile delivery="progressive" type="video/mp4" width="640" height="360" bitrate="800">
                http://cdn.test/a.mp4</MediaFile>
            </MediaFiles>
          </Linear>
        </Creative>
        <Creative><Linear><Duration>00:00:30</Duration></Linear></Creative>
      </Creatives>
    </InLine>
  </Ad>
  <Ad id="second"><InLine><Impression>http://ads.test/other</Impression></InLine></Ad>
</VAST>)";

// Builds a media entry for mediaChoice_data. Delivery follows the type: progressive for video/mp4
// and streaming for anything else, such as the HLS entries.
VastMediaFile media(const QString &url, const QString &type, int w, int h, int kbps)
{
    VastMediaFile f;
    f.url = QUrl(url);
    f.type = type;
    f.delivery = type == QLatin1String("video/mp4") ? QStringLiteral("progressive") : QStringLiteral("streaming");
    f.width = w;
    f.height = h;
    f.bitrateKbps = kbps;
    return f;
}
} // namespace

class TestVastParser : public QObject {
    Q_OBJECT
private slots:
    void readsTheFirstLinearOfTheFirstAd()
    {
        const VastParser::Result r = VastParser::parse(kInline);
        QCOMPARE(r.kind, Kind::InLine);
        QCOMPARE(r.ad.id, QStringLiteral("first"));
        // The CDATA text is padded with spaces, so this expected value shows that surrounding
        // whitespace is trimmed.
        QCOMPARE(r.ad.impressions, QStringList{"http://ads.test/imp"});
        QCOMPARE(r.ad.errors, QStringList{"http://ads.test/err?c=[ERRORCODE]"});
        // 12.5 comes from the first Linear's 00:00:12.500, not from the later 30 s Linear.
        QCOMPARE(r.ad.durationSeconds, 12.5);
        // A 25% skip offset applied to 12.5 s gives 3.125 s.
        QCOMPARE(r.ad.skipOffsetFor(12.5), 12.5 / 4);
        QCOMPARE(r.ad.trackings.values("midpoint"), QStringList{"http://ads.test/mid"});
        QCOMPARE(r.ad.clickThrough, QUrl("https://shop.test/"));
        QCOMPARE(r.ad.clickTrackings, QStringList{"http://ads.test/click"});
        // Only the first Linear's single MediaFile is expected; the companion creative and the
        // second Linear add none.
        QCOMPARE(r.ad.mediaFiles.size(), 1);
        QCOMPARE(r.ad.mediaFiles.first().url, QUrl("http://cdn.test/a.mp4"));
        QCOMPARE(r.ad.mediaFiles.first().bitrateKbps, 800);
    }

    void documents_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("errorCode");
        // Each row is the input bytes, the expected kind, and an error code that documents()
        // compares only on Error rows.
        QTest::newRow("empty VAST") << QByteArray("<VAST version=\"3.0\"/>") << Kind::Empty << 0;
        QTest::newRow("wrapper") << QByteArray("<VAST version=\"3.0\"><Ad><Wrapper><VASTAdTagURI>http://a.test/next"
                                               "</VASTAdTagURI></Wrapper></Ad></VAST>")
                                 << Kind::Wrapper << 0;
        // In this table, a well-formed root that is not VAST gives 101 and an unsupported VAST
        // version gives 102. Anything unparseable, cut short or carrying a DOCTYPE gives 100.
        QTest::newRow("not VAST") << QByteArray("<html><body/></html>") << Kind::Error << 101;
        QTest::newRow("HTML with doctype") << QByteArray("<!DOCTYPE html><html></html>") << Kind::Error << 100;
        QTest::newRow("version 1") << QByteArray("<VAST version=\"1.0\"/>") << Kind::Error << 102;
        // Half of kInline ends in the middle of an element, so truncated XML must be rejected
        // rather than read as far as it goes.
        QTest::newRow("cut off") << kInline.left(kInline.size() / 2) << Kind::Error << 100;
        QTest::newRow("not XML") << QByteArray("{\"ads\": []}") << Kind::Error << 100;
        QTest::newRow("nothing") << QByteArray() << Kind::Error << 100;
        // Both entity rows carry a DOCTYPE and must fail with 100, matching the doctype refusal in
        // refusalsSayWhy_data, instead of yielding an InLine with an AdTitle.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE VAST [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<VAST version=\"3.0\"><Ad><InLine><AdTitle>&x;</AdTitle></InLine></Ad></VAST>")
            << Kind::Error << 100;
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE VAST [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>"
                          "<VAST version=\"3.0\"><Ad><InLine><AdTitle>&b;&b;&b;</AdTitle></InLine></Ad></VAST>")
            << Kind::Error << 100;
    }
    void documents()
    {
        QFETCH(QByteArray, document);
        QFETCH(Kind, kind);
        QFETCH(int, errorCode);
        const VastParser::Result r = VastParser::parse(document);
        QCOMPARE(r.kind, kind);
        // The wrapper target is checked only on the Wrapper row, because the other kinds leave it
        // unset.
        if (kind == Kind::Error)
            QCOMPARE(r.errorCode, errorCode);
        if (kind == Kind::Wrapper)
            QCOMPARE(r.wrapperTarget, QUrl("http://a.test/next"));
    }

    void refusalsSayWhy_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("message");
        QTest::newRow("doctype") << QByteArray("<!DOCTYPE VAST><VAST version=\"3.0\"/>")
                                 << "document type declarations are not accepted";
        QTest::newRow("nothing") << QByteArray("<?xml version=\"1.0\"?>") << "no document element";
    }
    void refusalsSayWhy()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, message);
        // The message is compared exactly, so rewording it in the parser breaks this test.
        QCOMPARE(VastParser::parse(document).message, message);
    }

    // Under the loader's size cap, on a thread with a small stack: nesting must cost no stack.
    void deepNesting_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Kind>("kind");
        // 70000 levels of <a> (3 bytes) and </a> (4 bytes) make 490000 bytes. With the wrapping
        // tags added, each row stays under the 524288 bytes checked in deepNesting().
        const int depth = 70000;
        const QByteArray nested = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
        // The nested elements contribute no Ad, so the expected kind is Empty.
        QTest::newRow("under the root") << "<VAST version=\"4.0\">" + nested + "</VAST>" << Kind::Empty;
        // Nesting inside Impression must not stop the ad from being read as InLine.
        QTest::newRow("inside a text element")
            << "<VAST version=\"4.0\"><Ad><InLine><Impression>http://ads.test/i" + nested
                   + "</Impression></InLine></Ad></VAST>"
            << Kind::InLine;
        // 170000 unclosed <a> tags take 510000 bytes, plus 20 for the VAST start tag, 510020 in
        // all. That is still under 524288 bytes, and the expected kind is Error.
        QTest::newRow("never closed") << "<VAST version=\"4.0\">" + QByteArray("<a>").repeated(170000) << Kind::Error;
    }
    void deepNesting()
    {
        QFETCH(QByteArray, document);
        QFETCH(Kind, kind);
        // Fails the row if its test data ever grows past 512 * 1024 = 524288 bytes.
        QVERIFY(document.size() <= 512 * 1024);
        VastParser::Result result;
        // The lambda captures result and document by reference, which holds only because wait()
        // below blocks until the thread ends. The unique_ptr deletes the finished QThread at scope
        // exit.
        std::unique_ptr<QThread> thread(QThread::create([&] { result = VastParser::parse(document); }));
        // The stack size must be set before start() so that it applies to the new thread. An
        // overflow there would crash the whole test process instead of failing one row.
        thread->setStackSize(128 * 1024);
        thread->start();
        QVERIFY(thread->wait());
        QCOMPARE(result.kind, kind);
    }

    void clockTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        // Times take the form h:mm:ss with an optional fraction, so 00:01:02.250 gives 60 + 2 +
        // 0.25 = 62.25. A bare number or plain text returns -1.
        QTest::newRow("plain") << "00:00:05" << 5.0;
        QTest::newRow("millis") << "00:01:02.250" << 62.25;
        QTest::newRow("hours") << "1:00:00" << 3600.0;
        QTest::newRow("seconds only") << "5" << -1.0;
        QTest::newRow("garbage") << "soon" << -1.0;
    }
    void clockTimes()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(VastParser::parseClockTime(text), seconds);
    }

    void mediaChoice_data()
    {
        QTest::addColumn<QList<VastMediaFile>>("files");
        QTest::addColumn<QString>("chosen"); // empty: none
        const auto hls = QStringLiteral("application/x-mpegurl");
        const auto mp4 = QStringLiteral("video/mp4");
        // The mp4 wins although its 320x180 frame is far below 1024x768, so the type is ranked
        // ahead of the size.
        QTest::newRow("mp4 before HLS")
            << QList<VastMediaFile>{media("http://c/a.m3u8", hls, 1024, 768, 500), media("http://c/a.mp4", mp4, 320, 180, 500)}
            << "http://c/a.mp4";
        QTest::newRow("HLS when no mp4")
            << QList<VastMediaFile>{media("http://c/a.webm", "video/webm", 1024, 768, 500), media("http://c/a.m3u8", hls, 0, 0, 0)}
            << "http://c/a.m3u8";
        // Against 1024x768, 960x540 is the largest frame that fits, so it beats both 320x180 and
        // the oversized 1920x1080.
        QTest::newRow("closest size under the cap")
            << QList<VastMediaFile>{media("http://c/small.mp4", mp4, 320, 180, 300), media("http://c/big.mp4", mp4, 1920, 1080, 6000),
                                    media("http://c/fit.mp4", mp4, 960, 540, 1800)}
            << "http://c/fit.mp4";
        // b is expected because its 5000 kbps is lower than a's 9000 kbps.
        QTest::newRow("all over the cap: lowest bitrate")
            << QList<VastMediaFile>{media("http://c/a.mp4", mp4, 1024, 768, 9000), media("http://c/b.mp4", mp4, 1920, 1080, 5000)}
            << "http://c/b.mp4";
        // file: and ftp: URLs give no choice, even though their type is playable.
        QTest::newRow("only web addresses")
            << QList<VastMediaFile>{media("file:///etc/passwd", mp4, 1024, 768, 100), media("ftp://c/a.mp4", mp4, 1024, 768, 100)}
            << "";
        // A Flash type is not playable, so nothing is chosen.
        QTest::newRow("nothing playable") << QList<VastMediaFile>{media("http://c/a.swf", "application/x-shockwave-flash", 1024, 768, 1)}
                                          << "";
    }
    void mediaChoice()
    {
        QFETCH(QList<VastMediaFile>, files);
        QFETCH(QString, chosen);
        const auto choice = MediaFileChooser::choose(files, QSize(1024, 768));
        // An empty optional maps to an empty string so that it matches the empty rows of chosen.
        QCOMPARE(choice ? choice->url.toString() : QString(), chosen);
    }

    void errorCodeMacro()
    {
        // The raw [ERRORCODE] and its percent-encoded form %5BERRORCODE%5D are both replaced by
        // the code passed in.
        QCOMPARE(TrackingPinger::expandMacros("http://a/e?code=[ERRORCODE]", 405), QStringLiteral("http://a/e?code=405"));
        QCOMPARE(TrackingPinger::expandMacros("http://a/e?code=%5BERRORCODE%5D", 303), QStringLiteral("http://a/e?code=303"));
        // The cache-busting value is not fixed, so the test checks only that no '[' remains after
        // the macro is replaced.
        QVERIFY(!TrackingPinger::expandMacros("http://a/e?cb=[CACHEBUSTING]", 0).contains('['));
    }
};

// Creates a QCoreApplication rather than a GUI application, then runs every private slot in turn.
QTEST_GUILESS_MAIN(TestVastParser)
#include "tst_vastparser.moc"
