/*
 * Builds and starts the whole demo service. start loads the catalogue, reads keys and launch
 * settings from its service object, opens the optional request log, builds every endpoint group
 * and registers it on one router, then starts the HTTP front end on the loopback address. The
 * groups keep references to the shared members (catalogue, keys, state, base URL, sessions). The
 * base URL is filled only after listening succeeds, and the groups see that value through their
 * reference.
 */
#include "DemoService.h"

#include "ClientConfig.h"
#include "HttpFrontend.h"

#include <QHostAddress>

DemoService::DemoService()
    : m_log({QStringLiteral("/1.0/auth/")})
{
}

DemoService::~DemoService() = default;

// Stops at the first step that fails and returns false. error is written on these failure paths,
// so it must point at a string.
bool DemoService::start(const Options &options, QString *error)
{
    if (!m_catalog.load(options.catalogDirectory, error))
        return false;
    const QJsonObject service = m_catalog.service();
    m_keys = ServiceKeys::fromJson(service.value(QLatin1String("keys")).toObject());
    // Without a "launchMessage" object the launch answer is {"status":"No"}.
    m_state.launchAnswer = service.value(QLatin1String("launchMessage"))
                               .toObject({{QStringLiteral("status"), QStringLiteral("No")}});
    m_state.storeVersion = service.value(QLatin1String("storeVersion")).toString(QStringLiteral("1.0"));
    if (!options.requestLogPath.isEmpty() && !m_log.open(options.requestLogPath, error))
        return false;
    addRoutes(options);

    m_frontend = std::make_unique<HttpFrontend>(m_log, m_faults, AdminApi::prefix(),
                                                [this](const Request &r) { return m_router.dispatch(r); });
    m_frontend->setAsciiJson(service.value(QLatin1String("asciiJson")).toBool(true));
    // The base URL uses the port actually bound, so a requested port of 0 still gives a usable
    // address. A returned 0 means listening failed.
    const quint16 port = m_frontend->listen(QHostAddress::LocalHost, options.port);
    if (port == 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port);
        return false;
    }
    m_base.set(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Writing the client config is skipped when no path is given.
    return options.clientConfigPath.isEmpty()
           || ClientConfig::write(options.clientConfigPath, m_base.toString(), m_keys, error);
}

void DemoService::addRoutes(const Options &options)
{
    // Sessions are created first because the record and content groups take a reference to them.
    m_sessions.emplace(m_catalog.accounts());
    // m_social is emplaced further down, so the lambda looks it up at call time. It yields an
    // empty user while m_social does not exist.
    m_recordApi.emplace(m_catalog, *m_sessions, m_state, m_keys, m_base,
                        [this](const QString &token) { return m_social ? m_social->userOfAccessToken(token) : QString(); });
    m_contentApi.emplace(m_catalog, *m_sessions, m_keys, m_base);
    m_browseApi.emplace(m_catalog, m_base);
    m_media.emplace(options.mediaDirectory);
    m_store.emplace(m_state, m_keys, m_base);
    m_collectors.emplace(m_state, m_keys);
    m_adServer.emplace(m_catalog, m_base, options.mediaDirectory);
    m_site.emplace(m_catalog);
    m_social.emplace(m_catalog, m_state, m_keys, m_base);
    m_admin.emplace(m_faults, m_log, m_state, m_keys);

    m_recordApi->addRoutes(m_router);
    m_contentApi->addRoutes(m_router);
    m_browseApi->addRoutes(m_router);
    m_media->addRoutes(m_router);
    m_pictures.addRoutes(m_router);
    m_store->addRoutes(m_router);
    m_collectors->addRoutes(m_router);
    m_adServer->addRoutes(m_router);
    m_site->addRoutes(m_router);
    m_social->addRoutes(m_router);
    m_admin->addRoutes(m_router);
}
