#pragma once

#include "Reply.h"
#include "Request.h"

class BaseUrl;
class Router;
struct ServiceKeys;
struct ServiceState;

// The app store's lookup answer for the update check and the store page it links to.
class StoreService {
public:
    StoreService(const ServiceState &state, const ServiceKeys &keys, const BaseUrl &base)
        : m_state(state), m_keys(keys), m_base(base) {}
    void addRoutes(Router &router);

    static QString pagePath() { return QStringLiteral("/WebObjects/MZStore.woa/wa/viewSoftware"); }

private:
    Reply lookup(const Request &request) const;
    Reply page(const Request &request) const;

    const ServiceState &m_state;
    const ServiceKeys &m_keys;
    const BaseUrl &m_base;
};
