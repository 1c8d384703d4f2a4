#pragma once

#include "BaseUrl.h"
#include "Catalog.h"

#include <QJsonObject>

#include <vector>

// The answer shapes that carry teasers: {"status":"ok","count":N,"results":[teaser...]}.
namespace TeaserJson {
QJsonObject teaser(const CatalogTeaser &teaser, const BaseUrl &base);
QJsonObject list(const std::vector<const CatalogTeaser *> &teasers, qsizetype count,
                 const BaseUrl &base);
// Page pageIndex (counted in pages, not teasers) of pageSize teasers out of all.
QJsonObject page(const std::vector<const CatalogTeaser *> &all, int pageIndex, int pageSize,
                 const BaseUrl &base);
}
