#include "platform/desktop/ApplicationAdaptor.h"

#include "platform/desktop/SingleInstance.h"

ApplicationAdaptor::ApplicationAdaptor(SingleInstance *instance)
    : QDBusAbstractAdaptor(instance), m_instance(instance)
{
}

void ApplicationAdaptor::Activate(const QVariantMap &platformData)
{
    emit m_instance->activated(platformData);
}

// Nothing is opened from outside, and the launcher's actions only choose how a new process
// starts; a running one just comes forward.
void ApplicationAdaptor::Open(const QStringList &, const QVariantMap &platformData)
{
    emit m_instance->activated(platformData);
}

void ApplicationAdaptor::ActivateAction(const QString &, const QVariantList &, const QVariantMap &platformData)
{
    emit m_instance->activated(platformData);
}
