#pragma once

#include "app/ConfigurationFile.h"
#include "app/VelAppGlobals.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "support/DemoService.h"

#include <QTemporaryDir>

// One test process's own world: its XDG config, data, cache and state folders and its user
// defaults in a temporary directory (set when it is made, so make it before anything reads
// them), and a demo service of its own that ready() points the client at: the service's client
// settings, the bundled configuration dictionary, and reachability asking the service.
class TestEnvironment {
public:
    explicit TestEnvironment(const QStringList &serviceArguments = {}) : service(serviceArguments)
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
        // Where the application keeps them, below the private config folder.
        UserDefaults::standardUserDefaults().setFileName(dir.filePath(QStringLiteral("config/Brantell/userdefaults.ini")));
    }

    // For initTestCase; errorString() says what failed.
    bool ready()
    {
        if (!dir.isValid() || !service.isRunning() || !Settings::sharedSettings().load(service.clientConfigPath()))
            return false;
        VelAppGlobals::sharedAppGlobals().setMConfigDict(
            ConfigurationFile::load(Bundle::mainBundle().resourcePath() + QStringLiteral("/ConfigurationFile.plist")));
        Reachability::sharedReachability().setHost(service.baseUrl().toString());
        return !VelAppGlobals::sharedAppGlobals().mConfigDict().isEmpty();
    }
    QString errorString() const { return dir.isValid() ? service.errorString() : dir.errorString(); }

    QTemporaryDir dir;
    DemoService service;
};
