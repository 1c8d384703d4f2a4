#include "AdServer.h"

#include "BaseUrl.h"
#include "Catalog.h"
#include "Router.h"

#include <QXmlStreamWriter>

namespace {
const QString kAdId = QStringLiteral("brantell-demo-ad");
} // namespace

void AdServer::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    router.route(get, QStringLiteral("/ads/vast"), [this](const Request &r) { return vast(r); });
    router.route(get, QStringLiteral("/ads/track"), [](const Request &) { return Reply::empty(204); });
}

Reply AdServer::vast(const Request &request) const
{
    const QString domain = m_catalog.service().value(QLatin1String("ads")).toObject()
                               .value(QLatin1String("adDomainId")).toString();
    const bool known = !request.hasParam(QStringLiteral("domain"))
                       || request.param(QStringLiteral("domain")) == domain;
    return Reply::raw(document(known), "application/xml; charset=utf-8");
}

QByteArray AdServer::document(bool withAd) const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("VAST"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.0"));
    if (withAd)
        writeAd(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QString AdServer::trackingUrl(const QString &event) const
{
    return m_base.to(QStringLiteral("/ads/track?ad=%1&event=%2").arg(kAdId, event));
}

void AdServer::writeAd(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("Ad"));
    xml.writeAttribute(QStringLiteral("id"), kAdId);
    xml.writeStartElement(QStringLiteral("InLine"));
    xml.writeTextElement(QStringLiteral("AdSystem"), QStringLiteral("Brantell demo service"));
    xml.writeTextElement(QStringLiteral("AdTitle"), QStringLiteral("Demo pre-roll"));
    writeUrlElement(xml, QStringLiteral("Impression"), trackingUrl(QStringLiteral("impression")));
    xml.writeStartElement(QStringLiteral("Creatives"));
    xml.writeStartElement(QStringLiteral("Creative"));
    writeLinear(xml);
    xml.writeEndElement(); // Creative
    xml.writeEndElement(); // Creatives
    xml.writeEndElement(); // InLine
    xml.writeEndElement(); // Ad
}

void AdServer::writeLinear(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("Linear"));
    xml.writeTextElement(QStringLiteral("Duration"), QStringLiteral("00:00:03"));
    xml.writeStartElement(QStringLiteral("TrackingEvents"));
    for (const char *event : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete"}) {
        xml.writeStartElement(QStringLiteral("Tracking"));
        xml.writeAttribute(QStringLiteral("event"), QLatin1String(event));
        xml.writeCDATA(trackingUrl(QLatin1String(event)));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // TrackingEvents
    xml.writeStartElement(QStringLiteral("VideoClicks"));
    writeUrlElement(xml, QStringLiteral("ClickThrough"), m_base.to(QStringLiteral("/")));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("MediaFiles"));
    xml.writeStartElement(QStringLiteral("MediaFile"));
    xml.writeAttribute(QStringLiteral("delivery"), QStringLiteral("progressive"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("video/mp4"));
    xml.writeAttribute(QStringLiteral("width"), QStringLiteral("320"));
    xml.writeAttribute(QStringLiteral("height"), QStringLiteral("180"));
    xml.writeCDATA(m_base.expand(m_catalog.service().value(QLatin1String("adClip"))).toString());
    xml.writeEndElement(); // MediaFile
    xml.writeEndElement(); // MediaFiles
    xml.writeEndElement(); // Linear
}

void AdServer::writeUrlElement(QXmlStreamWriter &xml, const QString &name, const QString &url)
{
    xml.writeStartElement(name);
    xml.writeCDATA(url);
    xml.writeEndElement();
}
