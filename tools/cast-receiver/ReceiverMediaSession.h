#pragma once

#include "platform/cast/MediaInformation.h"
#include "platform/cast/MediaStatus.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

// The media a receiver application "plays": a clock that runs over the media's real duration
// and goes idle (finished) at its end.
class ReceiverMediaSession : public QObject {
    Q_OBJECT
public:
    ReceiverMediaSession(qint64 id, const MediaInformation &media, bool autoplay, double startAt, QObject *parent = nullptr);

    qint64 id() const { return m_id; }
    int playerState() const { return m_state; }
    double position() const;
    void play();
    void pause();
    void stop();
    void seek(double seconds);
    void finish();
    QJsonObject statusJson() const;

signals:
    void changed();

private:
    void freeze();
    void arm();

    qint64 m_id;
    MediaInformation m_media;
    int m_state = MediaStatus::Paused;
    int m_idleReason = MediaStatus::None;
    double m_base = 0;
    QElapsedTimer m_clock;
    QTimer m_end;
};
