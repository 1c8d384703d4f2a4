/*
 * Keeps routes in registration order and hands each request to exactly one handler. It answers 404
 * when no route fits, and 405 with an Allow header when the route does not list the method.
 */
#include "Router.h"

void Router::route(const QStringList &methods, const QString &path, Handler handler)
{
    m_routes.push_back({methods, path, false, std::move(handler)});
}

void Router::routePrefix(const QStringList &methods, const QString &prefix, Handler handler)
{
    m_routes.push_back({methods, prefix, true, std::move(handler)});
}

const Router::Route *Router::find(const QString &path) const
{
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        // An exact path wins at once, even over a longer prefix seen earlier. Among prefixes the
        // longest wins, and a tie keeps the first one registered, so "/a/b/c" picks "/a/b/" over
        // "/a/".
        if (!route.prefix && route.path == path)
            return &route;
        if (route.prefix && path.startsWith(route.path)
            && (!best || route.path.size() > best->path.size()))
            best = &route;
    }
    return best;
}

bool Router::allows(const Route &route, const QString &method)
{
    return route.methods.contains(method)
           || (method == QLatin1String("HEAD") && route.methods.contains(QLatin1String("GET")));
}

Reply Router::dispatch(const Request &request) const
{
    const Route *route = find(request.path());
    if (!route)
        return Reply::fail(404, QStringLiteral("No such resource"));
    if (!allows(*route, request.method)) {
        Reply reply = Reply::fail(405, QStringLiteral("Method not allowed"));
        // Allow lists only the registered methods, so a GET route sends "GET" without "HEAD".
        reply.header("Allow", route->methods.join(QLatin1String(", ")).toLatin1());
        return reply;
    }
    return route->handler(request);
}
