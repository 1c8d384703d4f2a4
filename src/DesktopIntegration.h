#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class MediaPlayerService;
class SingleInstance;
class VelDesktopMediaControls;

// The application as a part of the desktop session: the name and icon that window managers,
// task switchers and launchers know it by, one running process per deployment settings file,
// and the open video screen on the desktop's media controls.
class DesktopIntegration {
public:
    static constexpr auto kAppId = "org.brantell.Brantell";

    // settingsKey names the deployment the process runs with (the settings file's absolute
    // path, or "demo"); processes with the same key share one window.
    explicit DesktopIntegration(const QString &settingsKey);
    ~DesktopIntegration();

    // Names the application to the desktop; before any window is made.
    static void identifyApplication();
    // The bus name of the running process for these settings: the application id for the
    // default settings file, with a suffix of the key's digest for any other.
    static QString instanceName(const QString &settingsKey);

    // False when another process runs with the same settings; it has been asked to bring its
    // window forward, and this one is to end.
    bool becomeTheInstance();
    // Once the window exists.
    void startMediaControls();

private:
    static void raiseWindow(const QVariantMap &platformData);

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<MediaPlayerService> m_mediaService;
    std::unique_ptr<VelDesktopMediaControls> m_mediaControls;
};
