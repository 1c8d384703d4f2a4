/*
 * Parses one VAST document in a single forward pass with a pull reader, keeping the first Ad that
 * holds an InLine or Wrapper and its first Linear creative. run() checks the root element and
 * version, then readVast descends through readAd, readAdBody, readCreatives, readCreative and
 * readLinear. Each loops on nextElement() until its own element closes and skips what it does not
 * know. They share one Result being filled, a failure flag that stops every loop, and two flags
 * that make later ads and linears be skipped.
 */
#include "platform/adsdk/VastParser.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
using Result = VastParser::Result;

class Reader {
public:
    explicit Reader(const QByteArray &document) : m_xml(document) {}

    Result run()
    {
        if (!nextElement())
            return m_failed ? m_result : fail(VastParser::XmlParsingError, QStringLiteral("no document element"));
        if (m_xml.name() != QLatin1String("VAST"))
            return fail(VastParser::SchemaError, QStringLiteral("the document element is not VAST"));
        const QString version = m_xml.attributes().value(QLatin1String("version")).toString();
        // A major version 2, 3 or 4 with optional numeric parts: "2.0" and "4.2.1" pass, while
        // "1.0", "5", "4.x" or a missing attribute fail.
        static const QRegularExpression supported(QStringLiteral("^[234](\\.\\d+)*$"));
        if (!supported.match(version).hasMatch())
            return fail(VastParser::VersionNotSupported, QStringLiteral("VAST version \"%1\"").arg(version));
        readVast();
        if (m_failed)
            return m_result;
        // Reached when the walk stopped on malformed or truncated XML; the partly filled ad is
        // then replaced by the error.
        if (m_xml.hasError())
            return fail(VastParser::XmlParsingError, m_xml.errorString());
        return m_result;
    }

private:
    Result fail(int code, const QString &message)
    {
        m_failed = true;
        // Reset so an Error result never carries a half-read ad.
        m_result = Result{};
        m_result.kind = Result::Kind::Error;
        m_result.errorCode = code;
        m_result.message = message;
        return m_result;
    }

    // The next start element inside the current one; false at its end (or on any error).
    bool nextElement()
    {
        while (!m_failed) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: return true;
            // An end element means the element being walked has closed, so each reading loop
            // returns to its caller; Invalid leaves the error for run() to find through
            // hasError().
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Invalid: return false;
            case QXmlStreamReader::DTD:
                fail(VastParser::XmlParsingError, QStringLiteral("document type declarations are not accepted"));
                return false;
            case QXmlStreamReader::EntityReference:
                fail(VastParser::XmlParsingError, QStringLiteral("entity references are not accepted"));
                return false;
            default: break;
            }
        }
        return false;
    }

    // The text of the current element (CDATA included), trimmed.
    QString text()
    {
        QString value;
        while (!m_failed) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters: value += m_xml.text(); break;
            // Text inside nested child elements is skipped, so <Impression>a<x>b</x>c</Impression>
            // yields "ac".
            case QXmlStreamReader::StartElement: skip(); break;
            case QXmlStreamReader::EntityReference:
                fail(VastParser::XmlParsingError, QStringLiteral("entity references are not accepted"));
                return {};
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Invalid: return value.trimmed();
            default: break;
            }
        }
        return {};
    }

    // Skips the current element and everything inside it. A depth count, not recursion: the
    // nesting of a document from the network must not decide how much stack is used.
    void skip()
    {
        // Called just after a start element was read: depth 1 stands for it, each nested start
        // adds one and each end takes one, so <a><b/></a> goes 2 at b's start, 1 at its end and 0
        // at a's end.
        for (qsizetype depth = 1; depth > 0;) {
            if (nextElement())
                ++depth;
            else if (m_xml.tokenType() == QXmlStreamReader::EndElement)
                --depth;
            else
                return; // end of input, malformed XML or a refused construct
        }
    }

    bool is(QLatin1String name) const { return m_xml.name() == name; }

    void readVast()
    {
        // Stays Empty unless an Ad holding an InLine or Wrapper is found; the loader treats Empty
        // as a no-ad answer.
        m_result.kind = Result::Kind::Empty;
        while (nextElement()) {
            if (is(QLatin1String("Ad")) && !m_haveAd)
                readAd();
            else if (is(QLatin1String("Error")) && !m_haveAd)
                m_result.ad.errors << text(); // the "no ad" error addresses of the document
            else
                skip();
        }
    }

    void readAd()
    {
        // The id is read before the children, since the attributes belong to this start element;
        // an Ad with neither InLine nor Wrapper leaves m_haveAd clear, so a later Ad is still
        // tried.
        const QString id = m_xml.attributes().value(QLatin1String("id")).toString();
        while (nextElement()) {
            if (is(QLatin1String("InLine")) && !m_haveAd) {
                m_haveAd = true;
                m_result.kind = Result::Kind::InLine;
                m_result.ad.id = id;
                readAdBody();
            } else if (is(QLatin1String("Wrapper")) && !m_haveAd) {
                m_haveAd = true;
                m_result.kind = Result::Kind::Wrapper;
                m_result.ad.id = id;
                readAdBody();
            } else {
                skip();
            }
        }
    }

    void readAdBody()
    {
        // Serves both InLine and Wrapper bodies; if VASTAdTagURI appears twice, the last one wins.
        VastAd &ad = m_result.ad;
        while (nextElement()) {
            if (is(QLatin1String("Impression")))
                appendNonEmpty(ad.impressions, text());
            else if (is(QLatin1String("Error")))
                appendNonEmpty(ad.errors, text());
            else if (is(QLatin1String("VASTAdTagURI")))
                m_result.wrapperTarget = QUrl(text());
            else if (is(QLatin1String("Creatives")))
                readCreatives();
            else
                skip();
        }
    }

    void readCreatives()
    {
        while (nextElement()) {
            // After the first Linear, each later Creative is skipped whole; a Creative with no
            // Linear lets the next one be tried.
            if (is(QLatin1String("Creative")) && !m_haveLinear)
                readCreative();
            else
                skip();
        }
    }

    void readCreative()
    {
        while (nextElement()) {
            if (is(QLatin1String("Linear")) && !m_haveLinear) {
                m_haveLinear = true;
                readLinear();
            } else {
                skip();
            }
        }
    }

    void readLinear()
    {
        VastAd &ad = m_result.ad;
        readSkipOffset(m_xml.attributes().value(QLatin1String("skipoffset")).toString().trimmed());
        while (nextElement()) {
            // A malformed Duration gives -1 from parseClockTime, clamped to 0; "00:00:15.5" gives
            // 15.5.
            if (is(QLatin1String("Duration")))
                ad.durationSeconds = qMax(0.0, VastParser::parseClockTime(text()));
            else if (is(QLatin1String("TrackingEvents")))
                readTrackingEvents();
            else if (is(QLatin1String("VideoClicks")))
                readVideoClicks();
            else if (is(QLatin1String("MediaFiles")))
                readMediaFiles();
            else
                skip();
        }
    }

    void readSkipOffset(const QString &offset)
    {
        if (offset.isEmpty())
            return;
        if (offset.endsWith(QLatin1Char('%'))) {
            bool ok = false;
            const double percent = offset.chopped(1).toDouble(&ok);
            // "25%" stores 25; a value outside 0..100 or not a number, like "150%", stores
            // nothing.
            if (ok && percent >= 0 && percent <= 100)
                m_result.ad.skipOffsetPercent = percent;
        } else {
            // "00:00:05" stores 5; a malformed time stores the negative value parseClockTime
            // returns.
            m_result.ad.skipOffsetSeconds = VastParser::parseClockTime(offset);
        }
    }

    void readTrackingEvents()
    {
        while (nextElement()) {
            if (is(QLatin1String("Tracking"))) {
                const QString event = m_xml.attributes().value(QLatin1String("event")).toString();
                const QString url = text();
                if (!event.isEmpty() && !url.isEmpty())
                    m_result.ad.trackings.insert(event, url);
            } else {
                skip();
            }
        }
    }

    void readVideoClicks()
    {
        while (nextElement()) {
            if (is(QLatin1String("ClickThrough")))
                m_result.ad.clickThrough = QUrl(text());
            else if (is(QLatin1String("ClickTracking")))
                appendNonEmpty(m_result.ad.clickTrackings, text());
            else
                skip();
        }
    }

    void readMediaFiles()
    {
        while (nextElement()) {
            if (!is(QLatin1String("MediaFile"))) {
                skip();
                continue;
            }
            // Attributes are copied before text(), which moves the reader past this start element.
            const QXmlStreamAttributes a = m_xml.attributes();
            VastMediaFile file;
            file.type = a.value(QLatin1String("type")).toString().trimmed().toLower();
            file.delivery = a.value(QLatin1String("delivery")).toString().trimmed().toLower();
            file.width = a.value(QLatin1String("width")).toInt();
            file.height = a.value(QLatin1String("height")).toInt();
            file.bitrateKbps = a.value(QLatin1String("bitrate")).toInt();
            // A missing or malformed bitrate reads as 0, so no bitrate with maxBitrate="2000"
            // gives 2000.
            if (file.bitrateKbps <= 0)
                file.bitrateKbps = a.value(QLatin1String("maxBitrate")).toInt();
            file.url = QUrl(text());
            if (file.url.isValid() && !file.url.isEmpty())
                m_result.ad.mediaFiles << file;
        }
    }

    static void appendNonEmpty(QStringList &list, const QString &value)
    {
        if (!value.isEmpty())
            list << value;
    }

    QXmlStreamReader m_xml;
    Result m_result;
    bool m_failed = false;
    bool m_haveAd = false;
    bool m_haveLinear = false;
};
} // namespace

VastParser::Result VastParser::parse(const QByteArray &document)
{
    // A fresh Reader for each call, so the first-ad and first-linear flags never carry over
    // between documents.
    return Reader(document).run();
}

double VastParser::parseClockTime(const QString &text)
{
    // Hours take one or two digits, minutes and seconds exactly two, a fraction up to three;
    // minutes are not range-checked, so "00:75:00" gives 4500.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2}(?:\\.\\d{1,3})?)$"));
    const QRegularExpressionMatch m = clock.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    // "01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5; "1:2:3" does not match and gives -1.
    return m.captured(1).toInt() * 3600.0 + m.captured(2).toInt() * 60.0 + m.captured(3).toDouble();
}
