#pragma once

#include "platform/cast/CastChannel.h"
#include "platform/cast/CastError.h"
#include "platform/cast/MediaStatus.h"

#include <QSet>
#include <QTimer>
#include <optional>

class MediaControlChannel;

class MediaControlChannelDelegate {
public:
    virtual ~MediaControlChannelDelegate() = default;
    virtual void mediaControlChannelDidUpdateStatus(MediaControlChannel *) {}
    virtual void mediaControlChannelDidUpdateMetadata(MediaControlChannel *) {}
    virtual void mediaControlChannelDidCompleteLoad(MediaControlChannel *, qint64 mediaSessionId) { Q_UNUSED(mediaSessionId) }
    virtual void mediaControlChannelDidFailToLoadMedia(MediaControlChannel *, const CastError &) {}
    // A play, pause, seek or stop the receiver refused, left unanswered or lost with the connection.
    virtual void mediaControlChannelDidFailCommand(MediaControlChannel *, const CastError &) {}
};

// The media namespace: loads, plays, pauses, stops and seeks media in the receiver application
// and keeps its last media status. Every request answers its requestId, 0 when it could not be
// written to a live connection (no application, no media session, connection down).
class MediaControlChannel : public CastChannel {
    Q_OBJECT
public:
    explicit MediaControlChannel(QObject *parent = nullptr);

    void setDelegate(MediaControlChannelDelegate *delegate) { m_delegate = delegate; }

    qint64 loadMedia(const MediaInformation &media, bool autoplay, double playPosition);
    qint64 play();
    qint64 pause();
    qint64 stop();
    qint64 seekToTimeInterval(double seconds);
    qint64 requestStatus();

    const std::optional<MediaStatus> &mediaStatus() const { return m_status; }
    double approximateStreamPosition() const { return m_status ? m_status->approximateStreamPosition() : 0; }

    void didReceiveMessage(const CastEnvelope &message) override;
    void connectionDidDrop() override;

private:
    qint64 sendSessionCommand(const char *type, QJsonObject payload = {});
    void handleStatus(const QJsonArray &entries, qint64 requestId);
    bool acceptsSession(qint64 mediaSessionId, qint64 requestId) const;
    void failLoad(const CastError &error);
    void failCommand(qint64 requestId, const CastError &error);

    MediaControlChannelDelegate *m_delegate = nullptr;
    std::optional<MediaStatus> m_status;
    qint64 m_loadRequestId = 0;
    QTimer m_loadTimeout;
    QSet<qint64> m_pendingCommands; // session commands not answered yet
};
