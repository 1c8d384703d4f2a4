/*
 * Speaks the media namespace: loads and session commands go out through sendMessage, which yields
 * a request id or 0, and their answers return through didReceiveMessage. One outstanding LOAD is
 * tracked by m_loadRequestId and m_loadTimeout, while each play, pause, stop or seek waits in
 * m_pendingCommands under its own single-shot timer. Statuses pass through handleStatus; error
 * answers, timeouts and a dropped connection end in failLoad or failCommand.
 */
#include "platform/cast/MediaControlChannel.h"

#include "platform/cast/CastNamespace.h"
#include "platform/foundation/Log.h"

#include <QJsonArray>

MediaControlChannel::MediaControlChannel(QObject *parent)
    : CastChannel(QString::fromLatin1(CastNamespace::Media), parent)
{
    m_loadTimeout.setSingleShot(true);
    connect(&m_loadTimeout, &QTimer::timeout, this,
            [this] { failLoad({CastError::Timeout, QStringLiteral("the receiver did not answer the load")}); });
}

qint64 MediaControlChannel::loadMedia(const MediaInformation &media, bool autoplay, double playPosition)
{
    const qint64 requestId = sendMessage({{QStringLiteral("type"), QStringLiteral("LOAD")},
                                          {QStringLiteral("media"), media.toJson()},
                                          {QStringLiteral("autoplay"), autoplay},
                                          {QStringLiteral("currentTime"), playPosition}});
    if (requestId) {
        // A second load sent before the first is answered takes over this id and restarts the
        // timer, so answers to the earlier one then match nothing.
        m_loadRequestId = requestId;
        m_loadTimeout.start(deviceManager()->requestTimeout());
    }
    return requestId;
}

qint64 MediaControlChannel::sendSessionCommand(const char *type, QJsonObject payload)
{
    // Without a media status there is no mediaSessionId to name, so nothing is sent and 0 is
    // returned.
    if (!m_status)
        return 0;
    payload.insert(QStringLiteral("type"), QLatin1String(type));
    payload.insert(QStringLiteral("mediaSessionId"), m_status->mediaSessionId);
    const qint64 requestId = sendMessage(payload);
    if (requestId) {
        // A receiver that hangs on a command would leave the controls showing what never happened.
        m_pendingCommands.insert(requestId);
        // If the answer came first, the id is gone from the set and failCommand does nothing; the
        // context object keeps the timer from firing after the channel is destroyed.
        QTimer::singleShot(deviceManager()->requestTimeout(), this, [this, requestId] {
            failCommand(requestId, {CastError::Timeout, QStringLiteral("the receiver did not answer the command")});
        });
    }
    return requestId;
}

qint64 MediaControlChannel::play() { return sendSessionCommand("PLAY"); }
qint64 MediaControlChannel::pause() { return sendSessionCommand("PAUSE"); }
qint64 MediaControlChannel::stop() { return sendSessionCommand("STOP"); }

qint64 MediaControlChannel::seekToTimeInterval(double seconds)
{
    return sendSessionCommand("SEEK", {{QStringLiteral("currentTime"), qMax(0.0, seconds)}});
}

qint64 MediaControlChannel::requestStatus()
{
    return sendMessage({{QStringLiteral("type"), QStringLiteral("GET_STATUS")}});
}

void MediaControlChannel::didReceiveMessage(const CastEnvelope &message)
{
    const QString type = message.type();
    const qint64 requestId = message.requestId();
    if (type == QLatin1String("MEDIA_STATUS")) {
        // A status carrying a command's id counts as that command's answer.
        m_pendingCommands.remove(requestId);
        handleStatus(message.payload.value(QLatin1String("status")).toArray(), requestId);
        return;
    }
    if (m_pendingCommands.contains(requestId)) {
        // Any other reply to a pending command fails it: INVALID_REQUEST as InvalidRequest,
        // anything else as Unknown, with the type as text.
        failCommand(requestId, {type == QLatin1String("INVALID_REQUEST") ? CastError::InvalidRequest : CastError::Unknown, type});
        return;
    }
    const bool loadAnswer = requestId != 0 && requestId == m_loadRequestId;
    if (!loadAnswer)
        return;
    CastError error{CastError::MediaLoadFailed, type};
    // Only LOAD_FAILED, LOAD_CANCELLED and INVALID_REQUEST end the load; any other type leaves it
    // waiting for its status or its timeout.
    if (type == QLatin1String("LOAD_CANCELLED"))
        error.code = CastError::Cancelled;
    else if (type == QLatin1String("INVALID_REQUEST"))
        error.code = CastError::InvalidRequest;
    else if (type != QLatin1String("LOAD_FAILED"))
        return;
    failLoad(error);
}

void MediaControlChannel::connectionDidDrop()
{
    if (m_loadRequestId != 0)
        failLoad({CastError::NetworkError, QStringLiteral("the connection dropped while loading")});
    if (!m_pendingCommands.isEmpty()) {
        // Their answers cannot come any more; one word for all of them.
        const qint64 any = *m_pendingCommands.cbegin();
        m_pendingCommands = {any};
        failCommand(any, {CastError::NetworkError, QStringLiteral("the connection dropped before the answer")});
    }
}

void MediaControlChannel::failCommand(qint64 requestId, const CastError &error)
{
    // remove returns false for a command already answered or failed, which limits each command to
    // one report.
    if (!m_pendingCommands.remove(requestId))
        return;
    if (m_delegate)
        m_delegate->mediaControlChannelDidFailCommand(this, error);
}

void MediaControlChannel::failLoad(const CastError &error)
{
    // Cleared before the delegate runs, so the delegate may start a new load from inside the
    // callback.
    m_loadRequestId = 0;
    m_loadTimeout.stop();
    if (m_delegate)
        m_delegate->mediaControlChannelDidFailToLoadMedia(this, error);
}

bool MediaControlChannel::acceptsSession(qint64 mediaSessionId, qint64 requestId) const
{
    if (requestId != 0 && requestId == m_loadRequestId)
        return true; // the session our LOAD made
    if (m_loadRequestId != 0)
        return false; // until it is answered, statuses of the old session are stale
    // With no status yet, any session is adopted; after that only the followed one is, so a status
    // for session 7 is ignored while the channel follows session 5.
    return !m_status || m_status->mediaSessionId == mediaSessionId;
}

void MediaControlChannel::handleStatus(const QJsonArray &entries, qint64 requestId)
{
    // Only the first entry that parses and is accepted is used, because the loop returns after it.
    for (const QJsonValue &value : entries) {
        std::optional<MediaStatus> status = MediaStatus::fromJson(value.toObject());
        if (!status)
            continue;
        if (!acceptsSession(status->mediaSessionId, requestId)) {
            qCDebug(lcCast) << "ignored the status of media session" << status->mediaSessionId;
            continue;
        }
        const bool sameSession = m_status && m_status->mediaSessionId == status->mediaSessionId;
        // A status without media keeps the media of the same session, so metadata is compared
        // against what was last known.
        if (!status->mediaInformation && sameSession)
            status->mediaInformation = m_status->mediaInformation;
        const bool metadataChanged = status->mediaInformation
                                     && !(sameSession && m_status->mediaInformation
                                          && m_status->mediaInformation->metadata == status->mediaInformation->metadata);
        m_status = status;
        const bool loadCompleted = requestId != 0 && requestId == m_loadRequestId;
        if (loadCompleted) {
            m_loadRequestId = 0;
            m_loadTimeout.stop();
        }

        // The delegate may destroy the channel inside a callback; this guard skips the later calls
        // once it has.
        QPointer<MediaControlChannel> alive(this);
        if (loadCompleted && m_delegate)
            m_delegate->mediaControlChannelDidCompleteLoad(this, m_status->mediaSessionId);
        if (alive && m_delegate)
            m_delegate->mediaControlChannelDidUpdateStatus(this);
        if (alive && metadataChanged && m_delegate)
            m_delegate->mediaControlChannelDidUpdateMetadata(this);
        return;
    }
}
