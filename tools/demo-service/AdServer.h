#pragma once

#include "Reply.h"
#include "Request.h"

#include <functional>

class BaseUrl;
class QXmlStreamWriter;
class Catalog;
class Router;

// The video-ad server. /ads/vast answers a VAST 3.0 document with one linear pre-roll (the
// catalogue's "adClip") and its tracking addresses under /ads/track; /ads/vast/<variant>
// answers the variants tests and demos need (see README). A "domain" parameter other than the
// catalogue's "adDomainId" gets an empty VAST document (no ad).
class AdServer {
public:
    AdServer(const Catalog &catalog, const BaseUrl &base, QString mediaDirectory)
        : m_catalog(catalog), m_base(base), m_mediaDirectory(std::move(mediaDirectory))
    {
    }
    void addRoutes(Router &router);

private:
    struct Linear {
        QString adId;
        QString mediaUrl;
        QString mediaType = QStringLiteral("video/mp4");
        QString skipOffset; // empty: not skippable
        QString duration = QStringLiteral("00:00:03");
        int copiesOfEachTracker = 1;
    };

    Reply vast(const Request &request) const;
    Reply variant(const Request &request, const QString &name) const;
    Reply media(const Request &request) const;
    QByteArray emptyDocument() const;
    QByteArray inlineDocument(const Linear &linear) const;
    QByteArray wrapperDocument(const QString &adId, const QString &target) const;
    Linear defaultLinear() const;
    void writeLinear(QXmlStreamWriter &xml, const Linear &linear) const;
    void writeAdStart(QXmlStreamWriter &xml, const QString &adId, const QString &kind, int copies = 1) const;
    QByteArray livePlaylist() const;
    QString trackingUrl(const QString &adId, const QString &event) const;
    QString variantUrl(const Request &request, const QString &name, const QString &query = {}) const;
    static QByteArray documentOf(const std::function<void(QXmlStreamWriter &)> &body);
    static void writeUrlElement(QXmlStreamWriter &xml, const QString &name, const QString &url);

    const Catalog &m_catalog;
    const BaseUrl &m_base;
    QString m_mediaDirectory;
};
