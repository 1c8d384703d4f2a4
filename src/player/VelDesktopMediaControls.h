#pragma once

#include "platform/desktop/MediaControls.h"

#include <QObject>
#include <QPointer>

class MediaPlayerService;
class SFCastSessionController;
class SFPlayerViewController;
class VelVideoViewController;

// The open video screen as the desktop's media player: it reads the teaser, the player (or the
// receiver while casting) and the playlist, and sends the desktop's commands down the same
// paths as the screen's own controls, so they reach the cast session while one is connected.
// The service is on the bus while a video screen is open.
class VelDesktopMediaControls : public QObject, public MediaControls {
    Q_OBJECT
public:
    explicit VelDesktopMediaControls(MediaPlayerService *service, QObject *parent = nullptr);
    ~VelDesktopMediaControls() override;

    Status status() const override;
    Track track() const override;
    qint64 positionUs() const override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    double volume() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekTo(qint64 positionUs) override;
    void setVolume(double level) override;

private:
    void scheduleRefresh();
    void refresh();
    SFPlayerViewController *player() const;
    SFCastSessionController *connectedCast() const;
    void step(int delta);

    MediaPlayerService *m_service;
    QPointer<VelVideoViewController> m_screen;
    bool m_refreshQueued = false;
};
