#pragma once

#include <QString>
#include <QUrl>

// What the desktop's media controls read and drive: the player of whatever plays now. Times are
// in microseconds, as the desktop counts them.
class MediaControls {
public:
    enum class Status { Stopped, Playing, Paused };

    struct Track {
        QString id; // stable while the same item plays; empty: nothing to show
        QString title;
        QString artist;
        QUrl artUrl;
        qint64 lengthUs = 0; // 0 until known
    };

    virtual ~MediaControls() = default;

    virtual Status status() const = 0;
    virtual Track track() const = 0;
    virtual qint64 positionUs() const = 0;
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;
    virtual double volume() const = 0; // 0…1

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void seekTo(qint64 positionUs) = 0;
    virtual void setVolume(double level) = 0;
};
