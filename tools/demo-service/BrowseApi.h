#pragma once

#include "Reply.h"
#include "Request.h"

class BaseUrl;
class Catalog;
class Router;

// What the browse screens fetch from the addresses the channel data hands out: a channel's
// subcategory list and a subcategory's teaser pages. The page address is the subcategory's
// "url" with "&start-index=P&max-results=M" appended; P counts pages, so page P holds the
// teasers P*M to P*M+M-1.
class BrowseApi {
public:
    BrowseApi(const Catalog &catalog, const BaseUrl &base) : m_catalog(catalog), m_base(base) {}
    void addRoutes(Router &router);

    static QString channelUrl(const BaseUrl &base, const QString &channelId);
    static QString subcategoryUrl(const BaseUrl &base, const QString &channelId,
                                  const QString &subcategoryId);

private:
    Reply subcategoryList(const Request &request) const;
    Reply teaserPage(const Request &request) const;

    const Catalog &m_catalog;
    const BaseUrl &m_base;
};
