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
    });
}
