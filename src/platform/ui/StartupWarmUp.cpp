// GIO before Qt: its structs have members named like Qt's keywords.
#include <gio/gio.h>

#include "platform/ui/StartupWarmUp.h"

#include <QDBusConnection>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

void StartupWarmUp::begin()
{
    QThreadPool::globalInstance()->start([] {
        FcInit();
        QDBusConnection::sessionBus();
        QDBusConnection::systemBus();
        // The network-information backend the reachability check loads on the main thread
        // sits on this monitor, whose making may ask NetworkManager over the system bus.
        g_network_monitor_get_default();
    });
}
