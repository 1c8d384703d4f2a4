/*
 * Serves the browse screens from the catalogue. addRoutes binds two GET paths, and channelUrl and
 * subcategoryUrl build the addresses those paths answer to. The handlers resolve ids through
 * Catalog and hand teaser pointers to TeaserJson::page together with the shared base address. They
 * hold only const references, so every answer reflects the catalogue as it was loaded.
 */
#include "BrowseApi.h"

#include "ApiParams.h"
#include "BaseUrl.h"
#include "Catalog.h"
#include "Router.h"
#include "TeaserJson.h"

#include <QJsonArray>

namespace {
constexpr int kPageSize = 20;
constexpr int kMaxPageSize = 100;

// Percent-encodes an id used as a query value, so "a b&c" becomes "a%20b%26c" and cannot split the
// query.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

void BrowseApi::addRoutes(Router &router)
{
    const QStringList get = {QStringLiteral("GET")};
    router.route(get, QStringLiteral("/browse/channel.php"),
                 [this](const Request &request) { return subcategoryList(request); });
    router.route(get, QStringLiteral("/browse/teasers.php"),
                 [this](const Request &request) { return teaserPage(request); });
}

QString BrowseApi::channelUrl(const BaseUrl &base, const QString &channelId)
{
    return base.to(QStringLiteral("/browse/channel.php?id=") + encoded(channelId));
}

QString BrowseApi::subcategoryUrl(const BaseUrl &base, const QString &channelId,
                                  const QString &subcategoryId)
{
    return base.to(QStringLiteral("/browse/teasers.php?channel=%1&sub=%2")
                       .arg(encoded(channelId), encoded(subcategoryId)));
}

// Lists each subcategory with the teaser-page address built by subcategoryUrl, so the client
// follows those addresses straight into teaserPage.
Reply BrowseApi::subcategoryList(const Request &request) const
{
    const CatalogChannel *channel = m_catalog.channel(request.param(QStringLiteral("id")));
    if (!channel)
        return Reply::fail(404, QStringLiteral("No such channel"), QStringLiteral("404"));
    QJsonArray list;
    for (const CatalogSubcategory &subcategory : channel->subcategories) {
        list.append(QJsonObject{{QStringLiteral("name"), subcategory.name},
                                {QStringLiteral("url"), subcategoryUrl(m_base, channel->id, subcategory.id)}});
    }
    return Reply::json({{QStringLiteral("status"), QStringLiteral("ok")},
                        {QStringLiteral("channels"), list}});
}

Reply BrowseApi::teaserPage(const Request &request) const
{
    const QString channelId = request.param(QStringLiteral("channel"));
    const CatalogSubcategory *subcategory =
        m_catalog.subcategory(channelId, request.param(QStringLiteral("sub")));
    if (!subcategory)
        return Reply::fail(404, QStringLiteral("No such subcategory"), QStringLiteral("404"));
    // Both values go through ApiParams::count. Absent ones take 0 and kPageSize (20); malformed
    // ones yield nothing and lead to the 400 below.
    const auto pageIndex = ApiParams::count(request, "start-index", 0);
    const auto pageSize = ApiParams::count(request, "max-results", kPageSize);
    if (!pageIndex || !pageSize || *pageSize == 0 || *pageSize > kMaxPageSize)
        return Reply::fail(400, QStringLiteral("start-index must be >= 0, max-results 1 to 100"),
                           QStringLiteral("400"));
    // Subcategories hold indexes into teasers(), so they are turned into pointers here; at()
    // throws on an index outside the vector.
    std::vector<const CatalogTeaser *> all;
    for (int index : subcategory->teasers)
        all.push_back(&m_catalog.teasers().at(size_t(index)));
    return Reply::json(TeaserJson::page(all, *pageIndex, *pageSize, m_base));
}
