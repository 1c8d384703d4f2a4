#pragma once

#include "Reply.h"
#include "Request.h"

class FaultInjector;
class RequestLog;
class Router;
struct ServiceKeys;
struct ServiceState;

// Test control under /__admin/: faults, the request log, the launch message, the store
// version, the keys of this instance and what the collectors recorded.
class AdminApi {
public:
    AdminApi(FaultInjector &faults, RequestLog &log, ServiceState &state, const ServiceKeys &keys)
        : m_faults(faults), m_log(log), m_state(state), m_keys(keys) {}
    void addRoutes(Router &router);

    static QString prefix() { return QStringLiteral("/__admin/"); }

private:
    Reply faults(const Request &request);
    Reply requests(const Request &request);
    Reply launchMessage(const Request &request);
    Reply storeVersion(const Request &request);
    Reply recorded(const Request &request) const;

    FaultInjector &m_faults;
    RequestLog &m_log;
    ServiceState &m_state;
    const ServiceKeys &m_keys;
};
