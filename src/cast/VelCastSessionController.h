#pragma once

#include "cast/VelCastSessionHost.h"
#include "platform/cast/ApplicationMetadata.h"
#include "platform/cast/CastDevice.h"
#include "platform/cast/DeviceManager.h"
#include "platform/cast/DeviceScanner.h"
#include "platform/cast/MediaControlChannel.h"
#include "platform/ui/ActionSheet.h"
#include "app/SFCastSessionController.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class Button;

// The cast session of a root screen (tablet browse screen, phone category screen): the cast
// button and its sheets, the connection to the chosen receiver, loading the viewer's video on
// it, mirroring the receiver's state for the player, and noticing when the receiver goes away.
class VelCastSessionController : public QObject,
                                 public SFCastSessionController,
                                 public DeviceScannerListener,
                                 public DeviceManagerDelegate,
                                 public MediaControlChannelDelegate,
                                 public ActionSheetDelegate {
    Q_OBJECT
public:
    // The phone passes true: it ignores a load failure that only says the device disconnected.
    explicit VelCastSessionController(VelCastSessionHost *host, bool ignoreDisconnectedLoadFailure = false);
    ~VelCastSessionController() override;

    // When the screen loads: button pictures and action, scanning.
    void prepare();

    // SFCastSessionController
    bool isCastConnected() const override;
    void castVideo(const RecipeTeaser &teaser) override;
    void playCasting() override;
    void pauseCasting() override;
    void stopCasting() override;
    void setPlaybackPercent(float seconds) override;
    void updateStatsFromDevice() override;
    double streamPosition() const override { return m_streamPosition; }
    double streamDuration() const override { return m_streamDuration; }
    SFCastPlayerState playerState() const override { return m_playerState; }
    QString getDeviceName() const override;

    bool isPlayingMedia() const;
    void startCastDeviceDiscoverTimer();
    void stopCastDeviceDiscoverTimer();
    void chooseDevice();
    void updateButtonStates();
    void connectToDevice();
    void deviceDisconnected();

    DeviceScanner *deviceScanner() const { return m_deviceScanner; }
    std::optional<CastDevice> selectedDevice() const { return m_selectedDevice; }
    void setSelectedDevice(const std::optional<CastDevice> &device) { m_selectedDevice = device; }
    DeviceManager *deviceManager() const { return m_deviceManager; }
    MediaControlChannel *mediaControlChannel() const { return m_mediaControlChannel; }
    std::optional<ApplicationMetadata> applicationMetadata() const { return m_applicationMetadata; }
    std::optional<MediaInformation> mediaInformation() const { return m_mediaInformation; }
    int idleReason() const { return m_idleReason; }
    bool wasMediaPlaying() const { return m_wasMediaPlaying; }
    RecipeTeaserPtr lastVideoCastedInfo() const { return m_lastVideoCastedInfo; }
    QString receiverApplicationId() const { return m_receiverAppId; }
    bool isCastDeviceLostTimerActive() const { return m_castDeviceLostTimer.isActive(); }
    ActionSheet *shownSheet() const { return m_sheet; }

    // Tests tune the SDK's clocks through this.
    void setDeviceManagerTuning(std::function<void(DeviceManager *)> tuning) { m_tuning = std::move(tuning); }

    static QString contentTypeForAddress(const QString &address);

    // DeviceScannerListener
    void deviceDidComeOnline(const CastDevice &device) override;
    void deviceDidGoOffline(const CastDevice &device) override;
    // DeviceManagerDelegate
    void deviceManagerDidConnect(DeviceManager *) override;
    void deviceManagerDidFailToConnect(DeviceManager *, const CastError &) override;
    void deviceManagerDidDisconnect(DeviceManager *, const CastError &) override;
    void deviceManagerDidConnectToCastApplication(DeviceManager *, const ApplicationMetadata &,
                                                  const QString &sessionId, bool launchedApplication) override;
    void deviceManagerDidFailToConnectToApplication(DeviceManager *, const CastError &) override;
    void deviceManagerDidDisconnectFromApplication(DeviceManager *, const CastError &) override;
    void deviceManagerDidReceiveApplicationMetadata(DeviceManager *, const ApplicationMetadata &) override;
    // MediaControlChannelDelegate
    void mediaControlChannelDidUpdateStatus(MediaControlChannel *) override;
    void mediaControlChannelDidUpdateMetadata(MediaControlChannel *) override;
    void mediaControlChannelDidFailToLoadMedia(MediaControlChannel *, const CastError &) override;
    void mediaControlChannelDidFailCommand(MediaControlChannel *, const CastError &) override;
    // ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;

private:
    void castValues();
    void sendMediaCommand(const char *name, qint64 (MediaControlChannel::*command)());
    void showDeviceSheet();
    void showSessionSheet();
    void disconnectSelectedDevice();
    void endLostSession();
    void loadOnReceiver(const RecipeTeaser &teaser);
    void reportCastFailure();
    bool hasMediaStatus() const;
    QString mediaTitle() const;

    VelCastSessionHost *m_host;
    bool m_ignoreDisconnectedLoadFailure;
    QString m_receiverAppId;
    QPointer<DeviceScanner> m_deviceScanner;
    std::optional<CastDevice> m_selectedDevice;
    QPointer<DeviceManager> m_deviceManager;
    QPointer<MediaControlChannel> m_mediaControlChannel;
    std::optional<ApplicationMetadata> m_applicationMetadata;
    QString m_sessionid;
    std::optional<MediaInformation> m_mediaInformation;
    double m_streamPosition = 0;
    double m_streamDuration = 0;
    SFCastPlayerState m_playerState = SFCastPlayerState::Unknown;
    int m_idleReason = 0;
    bool m_wasMediaPlaying = false;
    RecipeTeaserPtr m_lastVideoCastedInfo;
    // Sent before the receiver application ran: loaded once it does.
    RecipeTeaserPtr m_pendingCast;
    // A video was sent in this session, so a video screen may be waiting on the receiver.
    bool m_castRequested = false;
    QTimer m_castDeviceLostTimer;
    QPointer<ActionSheet> m_sheet;
    bool m_sheetIsSession = false;
    bool m_sheetHasMediaTitle = false;
    QList<CastDevice> m_sheetDevices; // the receivers the device sheet lists, in its order
    std::function<void(DeviceManager *)> m_tuning;
};
