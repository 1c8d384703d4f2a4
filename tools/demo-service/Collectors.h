#pragma once

#include "Reply.h"
#include "Request.h"

class Router;
struct ServiceKeys;
struct ServiceState;

// Where the client reports: the usage log (AppLoggerURL), the analytics collector (hits
// carry the account id as "tid") and the crash-report collector (the API key in the
// "X-Api-Key" header or the "key" parameter). Hits and reports are kept for the admin API.
class Collectors {
public:
    Collectors(ServiceState &state, const ServiceKeys &keys) : m_state(state), m_keys(keys) {}
    void addRoutes(Router &router);

private:
    Reply usageLog(const Request &request) const;
    Reply analytics(const Request &request);
    Reply crashReport(const Request &request);

    ServiceState &m_state;
    const ServiceKeys &m_keys;
};
