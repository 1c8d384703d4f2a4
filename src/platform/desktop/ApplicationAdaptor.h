/*
 * Exposes org.freedesktop.Application on the SingleInstance object. Each of its three slots
 * ignores its other arguments and re-emits the caller's platformData as SingleInstance::activated,
 * so a later start or a launcher can only bring the running window forward.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class SingleInstance;

// org.freedesktop.Application for a running instance: every way in brings the window forward.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SingleInstance *instance);

public slots:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

private:
    SingleInstance *m_instance;
};
