#pragma once

#include "Reply.h"
#include "Request.h"

#include <QJsonObject>
#include <QSet>

class BaseUrl;
class Catalog;
class Router;
class SessionStore;
struct ServiceKeys;

// The content API: paged search, like removal, session validation, ads information and the
// food diary (gallery, item, delete), plus the spinner categories.
class ContentApi {
public:
    ContentApi(const Catalog &catalog, const SessionStore &sessions, const ServiceKeys &keys,
               const BaseUrl &base);
    void addRoutes(Router &router);

private:
    Reply search(const Request &request) const;
    Reply removeLike(const Request &request) const;
    Reply validateSession(const Request &request) const;
    Reply adsInfo(const Request &request) const;
    Reply diaryGallery(const Request &request) const;
    Reply diaryItem(const Request &request) const;
    Reply diaryDelete(const Request &request);
    Reply spinnerCategories(const Request &request) const;

    QJsonObject diaryItems() const;

    const Catalog &m_catalog;
    const SessionStore &m_sessions;
    const ServiceKeys &m_keys;
    const BaseUrl &m_base;
    QSet<QString> m_deletedDiaryItems;
};
