#pragma once

#include "Reply.h"
#include "Request.h"

#include <QStringList>

#include <functional>
#include <vector>

// Finds the handler of a request: exact paths first, then the longest matching path prefix.
class Router {
public:
    using Handler = std::function<Reply(const Request &)>;

    // methods: "GET", "POST", ...; "GET" also answers "HEAD".
    void route(const QStringList &methods, const QString &path, Handler handler);
    // Every path that starts with prefix (which should end with "/").
    void routePrefix(const QStringList &methods, const QString &prefix, Handler handler);

    Reply dispatch(const Request &request) const;

private:
    struct Route {
        QStringList methods;
        QString path;
        bool prefix = false;
        Handler handler;
    };
    const Route *find(const QString &path) const;
    static bool allows(const Route &route, const QString &method);

    std::vector<Route> m_routes;
};
