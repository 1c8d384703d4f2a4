/*
 * Declares the service object that owns the catalogue, keys, shared state, base URL, request log,
 * fault list, router and every endpoint group. Groups that need constructor arguments sit in
 * std::optional, so start can build them once the catalogue is loaded.
 */
#pragma once

#include "AdServer.h"
#include "AdminApi.h"
#include "BaseUrl.h"
#include "BrowseApi.h"
#include "Catalog.h"
#include "Collectors.h"
#include "ContentApi.h"
#include "FaultInjector.h"
#include "MediaFiles.h"
#include "PictureMaker.h"
#include "RecordApi.h"
#include "RequestLog.h"
#include "Router.h"
#include "ServiceKeys.h"
#include "ServiceState.h"
#include "SessionStore.h"
#include "SitePages.h"
#include "SocialProvider.h"
#include "StoreService.h"

#include <memory>
#include <optional>

class HttpFrontend;

// The whole stand-in service: loads the catalogue, wires every endpoint group into one router
// and listens on 127.0.0.1.
class DemoService {
public:
    struct Options {
        // With 0, listen chooses a free port, and baseUrl reports the one in use.
        quint16 port = 0;
        QString catalogDirectory;
        QString mediaDirectory;
        QString requestLogPath;
        QString clientConfigPath;
    };

    DemoService();
    // Defined in the .cpp, where HttpFrontend is a complete type, because unique_ptr needs that to
    // delete it.
    ~DemoService();

    bool start(const Options &options, QString *error);
    QString baseUrl() const { return m_base.toString(); }

private:
    void addRoutes(const Options &options);

    Catalog m_catalog;
    ServiceKeys m_keys;
    ServiceState m_state;
    BaseUrl m_base;
    RequestLog m_log;
    FaultInjector m_faults;
    Router m_router;
    std::optional<SessionStore> m_sessions;
    std::optional<RecordApi> m_recordApi;
    std::optional<ContentApi> m_contentApi;
    std::optional<BrowseApi> m_browseApi;
    std::optional<MediaFiles> m_media;
    PictureMaker m_pictures;
    std::optional<StoreService> m_store;
    std::optional<Collectors> m_collectors;
    std::optional<AdServer> m_adServer;
    std::optional<SitePages> m_site;
    std::optional<SocialProvider> m_social;
    std::optional<AdminApi> m_admin;
    // Declared last, so it is destroyed first, before the log, fault list and router it refers to.
    std::unique_ptr<HttpFrontend> m_frontend;
};
