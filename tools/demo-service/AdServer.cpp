/*
 * Serves VAST 3.0 ad documents and ad media for the demo service. addRoutes binds GET paths to
 * vast() and media(); vast() checks the optional domain parameter against the catalogue's
 * ads.adDomainId and hands the path tail to variant(), which starts from defaultLinear() and
 * alters one field per variant name. Documents come from documentOf(), which opens and closes the
 * VAST root around a body callback that inlineDocument() and wrapperDocument() fill through
 * writeAdStart(), writeLinear() and writeUrlElement(). Tracking, wrapper and media addresses are
 * built from m_base so they point back at this server.
 */
#include "AdServer.h"

#include "BaseUrl.h"
#include "Catalog.h"
#include "Router.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>
#include <QXmlStreamWriter>

namespace {
// Ad id of every inline document; wrapper documents pass their own ids.
const QString kAdId = QStringLiteral("brantell-demo-ad");
const QByteArray kXml = "application/xml; charset=utf-8";
// Upper bound for the wrapper variant's depth parameter, so one request chain holds at most ten
// wrappers before the inline ad.
constexpr int kMaxWrapperDepth = 10;
} // namespace

void AdServer::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    // The bare path and any path under /ads/vast/ both go to vast(); the bare one yields an empty
    // variant name.
    router.route(get, QStringLiteral("/ads/vast"), [this](const Request &r) { return vast(r); });
    router.routePrefix(get, QStringLiteral("/ads/vast/"), [this](const Request &r) { return vast(r); });
    // Tracking hits are answered with 204 and not stored here.
    router.route(get, QStringLiteral("/ads/track"), [](const Request &) { return Reply::empty(204); });
    router.routePrefix(get, QStringLiteral("/ads/media/"), [this](const Request &r) { return media(r); });
}

Reply AdServer::vast(const Request &request) const
{
    const QString domain = m_catalog.service().value(QLatin1String("ads")).toObject()
                               .value(QLatin1String("adDomainId")).toString();
    // A request without a domain parameter is always served; one naming a different domain gets a
    // VAST document with no Ad.
    const bool known = !request.hasParam(QStringLiteral("domain"))
                       || request.param(QStringLiteral("domain")) == domain;
    if (!known)
        return Reply::raw(emptyDocument(), kXml);
    // The variant name is the path after "/ads/vast/": "/ads/vast/wrapper" gives "wrapper", and
    // for the bare "/ads/vast" (9 characters) mid(10) returns an empty string, which selects the
    // default inline ad.
    return variant(request, request.path().mid(QStringLiteral("/ads/vast/").size()));
}

Reply AdServer::variant(const Request &request, const QString &name) const
{
    Linear linear = defaultLinear();
    if (name.isEmpty())
        return Reply::raw(inlineDocument(linear), kXml);
    if (name == QLatin1String("skippable")) {
        linear.skipOffset = QStringLiteral("00:00:01");
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("wrapper")) {
        // Depth defaults to 3 and is clamped to 0..10; text that is not a number reads as 0. Each
        // wrapper points at this variant with depth one lower, so depth=2 gives wrapper-2, then
        // wrapper-1, then the inline ad at depth 0.
        const int depth = qBound(0, request.hasParam(QStringLiteral("depth"))
                                        ? request.param(QStringLiteral("depth")).toInt() : 3, kMaxWrapperDepth);
        if (depth == 0)
            return Reply::raw(inlineDocument(linear), kXml);
        return Reply::raw(wrapperDocument(QStringLiteral("wrapper-%1").arg(depth),
                                          variantUrl(request, name, QStringLiteral("depth=%1").arg(depth - 1))),
                          kXml);
    }
    // Points at its own address, keeping only the domain parameter, so following it never reaches
    // an inline ad.
    if (name == QLatin1String("wrapper-loop"))
        return Reply::raw(wrapperDocument(QStringLiteral("wrapper-loop"), variantUrl(request, name)), kXml);
    if (name == QLatin1String("no-ad"))
        return Reply::raw(emptyDocument(), kXml);
    if (name == QLatin1String("no-media")) {
        // Only the MediaFile type changes; the URL still points at the catalogue clip.
        linear.mediaType = QStringLiteral("application/x-shockwave-flash");
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("broken-media")) {
        // A path under /media/, which media() here does not serve.
        linear.mediaUrl = m_base.to(QStringLiteral("/media/missing-ad.mp4"));
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("not-video")) {
        // This and the stalled address below are answered by media(): HTML for this one, the clip
        // with the stall flag for the other.
        linear.mediaUrl = m_base.to(QStringLiteral("/ads/media/not-video.mp4"));
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("stalled-media")) {
        linear.mediaUrl = m_base.to(QStringLiteral("/ads/media/stalled.mp4"));
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("overrun")) {
        linear.duration = QStringLiteral("00:00:00.200"); // the clip plays 3 s
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("live")) {
        linear.mediaUrl = m_base.to(QStringLiteral("/ads/media/live.m3u8"));
        linear.mediaType = QStringLiteral("application/x-mpegURL");
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("many-trackers")) {
        // 40 copies of each tracker: 40 Impression elements plus 5 events × 40 = 200 Tracking
        // elements, since this linear has no skip offset.
        linear.copiesOfEachTracker = 40;
        return Reply::raw(inlineDocument(linear), kXml);
    }
    if (name == QLatin1String("malformed")) {
        const QByteArray whole = inlineDocument(linear);
        // Keeps the first two thirds of the bytes, cutting the XML mid-document; e.g. 3000 bytes
        // become 2000.
        return Reply::raw(whole.left(whole.size() * 2 / 3), kXml);
    }
    // The DOCTYPE declares an external SYSTEM entity and nested internal entities; fully expanded,
    // &c; would be 20 × 20 × 50 = 20000 characters. The text is served as is, so the result
    // depends on how the client's parser handles entities.
    if (name == QLatin1String("entity"))
        return Reply::raw("<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE VAST [\n"
                          "  <!ENTITY secret SYSTEM \"file:///etc/passwd\">\n"
                          "  <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
                          "  <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                          "  <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                          "]>\n"
                          "<VAST version=\"3.0\"><Ad id=\"entity\"><InLine><AdTitle>&secret;&c;</AdTitle>"
                          "</InLine></Ad></VAST>\n",
                          kXml);
    // An HTML page with an HTML content type, served from an address that normally gives XML.
    if (name == QLatin1String("html"))
        return Reply::raw("<!DOCTYPE html><html><body><h1>Ad server maintenance</h1></body></html>",
                          "text/html; charset=utf-8");
    // Unknown variant names get 404 rather than an empty VAST document.
    return Reply::empty(404);
}

Reply AdServer::media(const Request &request) const
{
    // Same prefix stripping as vast(): "/ads/media/stalled.mp4" gives "stalled.mp4".
    const QString name = request.path().mid(QStringLiteral("/ads/media/").size());
    if (name == QLatin1String("not-video.mp4"))
        return Reply::raw("<html><body>Not a video</body></html>", "text/html; charset=utf-8");
    if (name == QLatin1String("stalled.mp4")) {
        // Takes only the file name of the expanded adClip address and reads the file of that name
        // from m_mediaDirectory.
        const QString clip = QFileInfo(m_base.expand(m_catalog.service().value(QLatin1String("adClip")))
                                           .toString()).fileName();
        QFile file(QDir(m_mediaDirectory).filePath(clip));
        // A missing clip yields 404, not a stalled reply.
        if (!file.open(QIODevice::ReadOnly))
            return Reply::empty(404);
        Reply reply = Reply::raw(file.readAll(), "video/mp4");
        reply.stall = true;
        return reply;
    }
    if (name == QLatin1String("live.m3u8"))
        return Reply::raw(livePlaylist(), "application/vnd.apple.mpegurl");
    return Reply::empty(404);
}

// A live playlist: no end marker, so a player waits for more segments for ever.
QByteArray AdServer::livePlaylist() const
{
    // The target duration of 2 matches each segment's EXTINF of 2.0 s, and the media sequence
    // starts at 0.
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n";
    // Three segments, segment0.ts to segment2.ts, all under /media/hls/.
    for (int i = 0; i < 3; ++i)
        playlist += "#EXTINF:2.0,\n" + m_base.to(QStringLiteral("/media/hls/segment%1.ts").arg(i)).toUtf8() + '\n';
    return playlist;
}

AdServer::Linear AdServer::defaultLinear() const
{
    Linear linear;
    linear.adId = kAdId;
    // mediaUrl is the catalogue's adClip after BaseUrl::expand; the other fields keep the Linear
    // defaults: video/mp4, 3 s, not skippable, one copy of each tracker.
    linear.mediaUrl = m_base.expand(m_catalog.service().value(QLatin1String("adClip"))).toString();
    return linear;
}

QString AdServer::variantUrl(const Request &request, const QString &name, const QString &query) const
{
    // Starts from the given query (e.g. "depth=1") and adds the incoming domain again, so each
    // document in a wrapper chain passes the same domain check in vast().
    QUrlQuery q(query);
    if (request.hasParam(QStringLiteral("domain")))
        q.addQueryItem(QStringLiteral("domain"), request.param(QStringLiteral("domain")));
    const QString encoded = q.toString(QUrl::FullyEncoded);
    // The question mark is added only when the query is non-empty, so wrapper-loop without a
    // domain gives just the /ads/vast/wrapper-loop address.
    return m_base.to(QStringLiteral("/ads/vast/") + name + (encoded.isEmpty() ? QString() : QLatin1Char('?') + encoded));
}

QByteArray AdServer::documentOf(const std::function<void(QXmlStreamWriter &)> &body)
{
    QByteArray bytes;
    // The writer appends into bytes. The body must leave no element open, otherwise the
    // writeEndElement below closes one of the body's elements instead of VAST.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("VAST"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.0"));
    body(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray AdServer::emptyDocument() const
{
    // A VAST root with no Ad, used by the domain check and the no-ad variant.
    return documentOf([](QXmlStreamWriter &) {});
}

QString AdServer::trackingUrl(const QString &adId, const QString &event) const
{
    // Example: adId "wrapper-1" and event "start" give the base address plus
    // /ads/track?ad=wrapper-1&event=start; the values are inserted without percent-encoding.
    return m_base.to(QStringLiteral("/ads/track?ad=%1&event=%2").arg(adId, event));
}

// Opens Ad and the kind element (InLine or Wrapper) and leaves both open; callers write the rest
// and close them.
void AdServer::writeAdStart(QXmlStreamWriter &xml, const QString &adId, const QString &kind, int copies) const
{
    xml.writeStartElement(QStringLiteral("Ad"));
    xml.writeAttribute(QStringLiteral("id"), adId);
    xml.writeStartElement(kind);
    xml.writeTextElement(QStringLiteral("AdSystem"), QStringLiteral("Brantell demo service"));
    // Each copy repeats the same impression address.
    for (int i = 0; i < copies; ++i)
        writeUrlElement(xml, QStringLiteral("Impression"), trackingUrl(adId, QStringLiteral("impression")));
    // [ERRORCODE] stays literal in the address; it is a VAST macro that the player substitutes.
    writeUrlElement(xml, QStringLiteral("Error"), trackingUrl(adId, QStringLiteral("error")) + QStringLiteral("&reason=[ERRORCODE]"));
}

QByteArray AdServer::inlineDocument(const Linear &linear) const
{
    return documentOf([&](QXmlStreamWriter &xml) {
        // Passes copiesOfEachTracker so impressions multiply along with the tracking events.
        writeAdStart(xml, linear.adId, QStringLiteral("InLine"), linear.copiesOfEachTracker);
        xml.writeTextElement(QStringLiteral("AdTitle"), QStringLiteral("Demo pre-roll"));
        xml.writeStartElement(QStringLiteral("Creatives"));
        xml.writeStartElement(QStringLiteral("Creative"));
        writeLinear(xml, linear);
        xml.writeEndElement(); // Creative
        xml.writeEndElement(); // Creatives
        // This and the next close the InLine and Ad elements that writeAdStart left open.
        xml.writeEndElement(); // InLine
        xml.writeEndElement(); // Ad
    });
}

QByteArray AdServer::wrapperDocument(const QString &adId, const QString &target) const
{
    return documentOf([&](QXmlStreamWriter &xml) {
        // Wrappers get one impression and only start and complete trackers, whatever the depth.
        writeAdStart(xml, adId, QStringLiteral("Wrapper"));
        writeUrlElement(xml, QStringLiteral("VASTAdTagURI"), target);
        xml.writeStartElement(QStringLiteral("Creatives"));
        xml.writeStartElement(QStringLiteral("Creative"));
        xml.writeStartElement(QStringLiteral("Linear"));
        xml.writeStartElement(QStringLiteral("TrackingEvents"));
        for (const char *event : {"start", "complete"}) {
            xml.writeStartElement(QStringLiteral("Tracking"));
            xml.writeAttribute(QStringLiteral("event"), QLatin1String(event));
            xml.writeCDATA(trackingUrl(adId, QLatin1String(event)));
            xml.writeEndElement();
        }
        xml.writeEndElement(); // TrackingEvents
        xml.writeEndElement(); // Linear
        xml.writeEndElement(); // Creative
        xml.writeEndElement(); // Creatives
        xml.writeEndElement(); // Wrapper
        xml.writeEndElement(); // Ad
    });
}

void AdServer::writeLinear(QXmlStreamWriter &xml, const Linear &linear) const
{
    xml.writeStartElement(QStringLiteral("Linear"));
    // skipoffset is written only when the linear is skippable, and the skip tracker below follows
    // the same test.
    if (!linear.skipOffset.isEmpty())
        xml.writeAttribute(QStringLiteral("skipoffset"), linear.skipOffset);
    xml.writeTextElement(QStringLiteral("Duration"), linear.duration);
    xml.writeStartElement(QStringLiteral("TrackingEvents"));
    // Each event is written copiesOfEachTracker times in a row: with 1 copy that is 5 Tracking
    // elements, or 6 when skippable.
    QStringList events = {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete"};
    if (!linear.skipOffset.isEmpty())
        events << QStringLiteral("skip");
    for (const QString &event : events) {
        for (int i = 0; i < linear.copiesOfEachTracker; ++i) {
            xml.writeStartElement(QStringLiteral("Tracking"));
            xml.writeAttribute(QStringLiteral("event"), event);
            // CDATA lets the ampersands in tracking addresses go out unescaped.
            xml.writeCDATA(trackingUrl(linear.adId, event));
            xml.writeEndElement();
        }
    }
    xml.writeEndElement(); // TrackingEvents
    xml.writeStartElement(QStringLiteral("VideoClicks"));
    // The click-through goes to the root of the base address.
    writeUrlElement(xml, QStringLiteral("ClickThrough"), m_base.to(QStringLiteral("/")));
    writeUrlElement(xml, QStringLiteral("ClickTracking"), trackingUrl(linear.adId, QStringLiteral("click")));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("MediaFiles"));
    xml.writeStartElement(QStringLiteral("MediaFile"));
    // Apart from type, the MediaFile attributes are fixed values.
    xml.writeAttribute(QStringLiteral("delivery"), QStringLiteral("progressive"));
    xml.writeAttribute(QStringLiteral("type"), linear.mediaType);
    xml.writeAttribute(QStringLiteral("width"), QStringLiteral("320"));
    xml.writeAttribute(QStringLiteral("height"), QStringLiteral("180"));
    xml.writeAttribute(QStringLiteral("bitrate"), QStringLiteral("110"));
    xml.writeCDATA(linear.mediaUrl);
    xml.writeEndElement(); // MediaFile
    xml.writeEndElement(); // MediaFiles
    xml.writeEndElement(); // Linear
}

void AdServer::writeUrlElement(QXmlStreamWriter &xml, const QString &name, const QString &url)
{
    // Writes name as an element whose only content is the URL in a CDATA section.
    xml.writeStartElement(name);
    xml.writeCDATA(url);
    xml.writeEndElement();
}
