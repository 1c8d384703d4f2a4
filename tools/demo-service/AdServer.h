#pragma once

#include "Reply.h"
#include "Request.h"

class BaseUrl;
class QXmlStreamWriter;
class Catalog;
class Router;

// The video-ad server: /ads/vast answers a VAST 3.0 document with one linear pre-roll (the
// catalogue's "adClip") and its tracking addresses under /ads/track. A "domain" parameter
// other than the catalogue's "adDomainId" gets an empty VAST document (no ad).
class AdServer {
public:
    AdServer(const Catalog &catalog, const BaseUrl &base) : m_catalog(catalog), m_base(base) {}
    void addRoutes(Router &router);

private:
    Reply vast(const Request &request) const;
    QByteArray document(bool withAd) const;
    void writeAd(QXmlStreamWriter &xml) const;
    void writeLinear(QXmlStreamWriter &xml) const;
    QString trackingUrl(const QString &event) const;
    static void writeUrlElement(QXmlStreamWriter &xml, const QString &name, const QString &url);

    const Catalog &m_catalog;
    const BaseUrl &m_base;
};
