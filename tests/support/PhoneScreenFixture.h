#pragma once

#include "app/ConfigurationFile.h"
#include "app/VelAppGlobals.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Window.h"
#include "support/DemoService.h"

#include <QTemporaryDir>
#include <memory>

// A phone screen tested on its own: one demo service, private config and cache folders with a
// fresh user-defaults file, settings pointing at the service, the phone idiom, and a window of
// the phone's size whose root (a stand-in of the screen that opens the one under test)
// presents it.
template <class Root>
struct PhoneScreenFixture {
    QTemporaryDir dir;
    std::unique_ptr<DemoService> service;
    std::unique_ptr<Window> window;
    std::shared_ptr<Root> root;

    bool prepare()
    {
        if (!dir.isValid())
            return false;
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
        service = std::make_unique<DemoService>();
        if (!service->isRunning() || !Settings::sharedSettings().load(service->clientConfigPath()))
            return false;
        UserDefaults::standardUserDefaults().setFileName(dir.filePath("config/Brantell/userdefaults.ini"));
        VelAppGlobals::sharedAppGlobals().setMConfigDict(
            ConfigurationFile::load(Bundle::mainBundle().resourcePath() + "/ConfigurationFile.plist"));
        Reachability::sharedReachability().setHost(service->baseUrl().toString());
        Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Phone);
        return true;
    }

    void showRoot(const QSizeF &size = QSizeF(320, 568))
    {
        window = std::make_unique<Window>(size);
        root = ViewController::create<Root>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    void closeRoot()
    {
        root.reset();
        window.reset();
    }
};
