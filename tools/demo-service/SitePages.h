#pragma once

#include "Reply.h"
#include "Request.h"

class Catalog;
class Router;

// The site's home page and one web page per recipe (the teasers' "url", used as share link).
class SitePages {
public:
    explicit SitePages(const Catalog &catalog) : m_catalog(catalog) {}
    void addRoutes(Router &router);

private:
    Reply home(const Request &request) const;
    Reply recipe(const Request &request) const;
    static Reply page(const QString &title, const QString &text);

    const Catalog &m_catalog;
};
