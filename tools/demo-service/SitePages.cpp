/*
 * Serves a home page with counts of the catalogue's recipes and channels, and one page per recipe,
 * looked up by the path after "/recipes/". Both pages come from page() as minimal HTML with
 * escaped text.
 */
#include "SitePages.h"

#include "Catalog.h"
#include "Router.h"

void SitePages::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    router.route(get, QStringLiteral("/"), [this](const Request &r) { return home(r); });
    router.routePrefix(get, QStringLiteral("/recipes/"), [this](const Request &r) { return recipe(r); });
}

Reply SitePages::home(const Request &) const
{
    return page(QStringLiteral("Brantell recipes"),
                QStringLiteral("%1 recipes in %2 channels.")
                    .arg(m_catalog.teasers().size())
                    .arg(m_catalog.channels().size()));
}

Reply SitePages::recipe(const Request &request) const
{
    // The id is the rest of the path, so "/recipes/42" looks up "42". An unknown id gets a
    // plain-text 404.
    const CatalogTeaser *teaser = m_catalog.teaserById(request.path().mid(QStringLiteral("/recipes/").size()));
    if (!teaser)
        return Reply::text(QStringLiteral("no such recipe\n"), 404);
    return page(teaser->detail.value(QLatin1String("title")).toString().trimmed(),
                teaser->detail.value(QLatin1String("field_recipe_description_value")).toString());
}

Reply SitePages::page(const QString &title, const QString &text)
{
    // %1 appears twice, so the title fills both <title> and <h1>. Escaping keeps catalogue text
    // from being read as markup.
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "</head><body><h1>%1</h1><p>%2</p></body></html>")
                             .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    return Reply::raw(html.toUtf8(), "text/html; charset=utf-8");
}
