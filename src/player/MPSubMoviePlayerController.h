#pragma once

#include "platform/media/MoviePlayer.h"

// The player's movie player: landscape only, never autorotating, no controls of its own.
class MPSubMoviePlayerController : public MoviePlayer {
    Q_OBJECT
public:
    explicit MPSubMoviePlayerController(const QUrl &contentURL, QObject *parent = nullptr);
    ~MPSubMoviePlayerController() override;

    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const
    {
        return Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
    }
};
