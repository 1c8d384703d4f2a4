/*
 * Builds the JSON answers that carry teasers. Each teaser's fields are expanded against the base
 * URL, and the list is wrapped with status "ok", a count and the results array. page() cuts one
 * page out of a list but passes the full list size as count, so count is the total and not the
 * page length.
 */
#include "TeaserJson.h"

#include <QJsonArray>

namespace TeaserJson {

QJsonObject teaser(const CatalogTeaser &teaser, const BaseUrl &base)
{
    return base.expandAll(teaser.fields);
}

QJsonObject list(const std::vector<const CatalogTeaser *> &teasers, qsizetype count,
                 const BaseUrl &base)
{
    QJsonArray results;
    for (const CatalogTeaser *item : teasers)
        results.append(teaser(*item, base));
    return {{QStringLiteral("status"), QStringLiteral("ok")},
            {QStringLiteral("count"), count},
            {QStringLiteral("results"), results}};
}

QJsonObject page(const std::vector<const CatalogTeaser *> &all, int pageIndex, int pageSize,
                 const BaseUrl &base)
{
    // The start is computed in 64 bits so pageIndex times pageSize cannot overflow int. For
    // example, page 2 of size 10 takes items 20 to 29, fewer at the end, and a page past the end
    // gives empty results with the full count.
    const qint64 first = qint64(pageIndex) * pageSize;
    std::vector<const CatalogTeaser *> slice;
    for (qint64 i = first; i < qint64(all.size()) && i < first + pageSize; ++i)
        slice.push_back(all.at(size_t(i)));
    return list(slice, qsizetype(all.size()), base);
}

} // namespace TeaserJson
