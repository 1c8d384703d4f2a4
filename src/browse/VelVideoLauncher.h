#pragma once

#include "model/ModelTypes.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <utility>

class VelPlaybackServices;

// Starts a teaser's video from a root screen: the ad screen first when the ad policy asks for
// one, then the video screen, both presented over the host, which is their delegate and hands
// the video screen its playback services.
class VelVideoLauncher {
public:
    // The video screen comes from the given storyboard under the given identifier.
    VelVideoLauncher(ViewController *host, VelPlaybackServices *services,
                     QString videoStoryboard = QStringLiteral("MainStoryboard"),
                     QString videoIdentifier = QStringLiteral("ViewVideoController"))
        : m_host(host), m_services(services), m_videoStoryboard(std::move(videoStoryboard)),
          m_videoIdentifier(std::move(videoIdentifier))
    {
    }

    void launchAdViewController();
    // The ad screen has gone; a non-null screen starts the playlist's current teaser.
    void didDismissAdViewController(ViewController *adScreen);
    void launchRecipeVideoController(const RecipeTeaserPtr &teaser);
    ViewControllerPtr playVideoVC() const { return m_playVideoVC; }

private:
    ViewController *m_host;
    VelPlaybackServices *m_services;
    QString m_videoStoryboard;
    QString m_videoIdentifier;
    ViewControllerPtr m_playVideoVC;
};
