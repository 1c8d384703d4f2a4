/*
 * Numbers each outgoing payload with the manager's next request id and hands it to the manager for
 * the application's transport.
 */
#include "platform/cast/CastChannel.h"

#include "platform/cast/DeviceManager.h"

CastChannel::CastChannel(const QString &nameSpace, QObject *parent)
    : QObject(parent)
    , m_nameSpace(nameSpace)
{
}

qint64 CastChannel::sendMessage(QJsonObject payload)
{
    // A detached channel returns 0, the same value as a failed send.
    if (!m_manager)
        return 0;
    const qint64 requestId = m_manager->nextRequestId();
    payload.insert(QStringLiteral("requestId"), requestId);
    return m_manager->sendToApplication(m_nameSpace, payload) ? requestId : 0;
}
