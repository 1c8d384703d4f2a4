/*
 * Serves the MPRIS root interface. Identity and DesktopEntry come from the service's Identity,
 * while Raise and Quit only emit the service's raiseRequested and quitRequested for the
 * application to act on.
 */
#include "platform/desktop/MediaPlayerRootAdaptor.h"

#include "platform/desktop/MediaPlayerService.h"

MediaPlayerRootAdaptor::MediaPlayerRootAdaptor(MediaPlayerService *service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

QString MediaPlayerRootAdaptor::identity() const
{
    return m_service->identity().identity;
}

QString MediaPlayerRootAdaptor::desktopEntry() const
{
    return m_service->identity().desktopEntry;
}

void MediaPlayerRootAdaptor::Raise()
{
    emit m_service->raiseRequested();
}

void MediaPlayerRootAdaptor::Quit()
{
    emit m_service->quitRequested();
}
