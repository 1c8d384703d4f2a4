#pragma once

#include "app/ConfigurationFile.h"
#include "app/VelAppGlobals.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "support/DemoService.h"

#include <QTemporaryDir>

// Points the client at a running demo service: user defaults in a file of `dir`, the service's
// client settings, and the bundled configuration file. False when a part cannot be read.
namespace DemoClient {
inline bool use(const DemoService &service, const QTemporaryDir &dir)
{
    if (!dir.isValid() || !service.isRunning())
        return false;
    UserDefaults::standardUserDefaults().setFileName(dir.filePath(QStringLiteral("defaults.ini")));
    if (!Settings::sharedSettings().load(service.clientConfigPath()))
        return false;
    VelAppGlobals::sharedAppGlobals().setMConfigDict(
        ConfigurationFile::load(Bundle::mainBundle().resourcePath() + QStringLiteral("/ConfigurationFile.plist")));
    return !VelAppGlobals::sharedAppGlobals().mConfigDict().isEmpty();
}
} // namespace DemoClient
