/*
 * Runs one cast session for a host screen. prepare starts scanning for receivers and wires the
 * cast button, whose visibility and picture follow the scanned devices and the connection.
 * Choosing a device creates a device manager, which connects, launches the receiver application
 * and only then gets a media control channel; a video sent before that point waits in
 * m_pendingCast. Manager and channel callbacks are ignored unless they come from the current
 * objects, and each path that loses the receiver ends in deviceDisconnected. A timer polls status
 * to notice a receiver that has gone silently.
 */
#include "cast/VelCastSessionController.h"

#include "app/VelNotificationNames.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeTeaser.h"
#include "platform/cast/CastError.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"

#include <QCoreApplication>
#include <utility>

namespace {
// This is the single message shown for load failures, command failures and a failed application
// launch with a video waiting.
const QString kConnectivityIssue =
    QStringLiteral("Connectivity issue with Chromecast device. Please try again or reconnect your device.");
} // namespace

namespace {
constexpr int kDeviceLostCheckMs = 1000;
// This is the size announced for the teaser picture in the media metadata.
constexpr double kImageWidth = 480;
constexpr double kImageHeight = 360;

QString localized(const char *key)
{
    return QCoreApplication::translate("VelCastSessionController", key);
}

// The object first loses its delegate link, so it stops calling back into this controller before
// the event loop deletes it. The pointer is cleared even when the object was already gone.
template <class T>
void release(QPointer<T> &object)
{
    if (object) {
        object->setDelegate(nullptr);
        object->deleteLater();
    }
    object = nullptr;
}
} // namespace

VelCastSessionController::VelCastSessionController(VelCastSessionHost *host, bool ignoreDisconnectedLoadFailure)
    : m_host(host)
    , m_ignoreDisconnectedLoadFailure(ignoreDisconnectedLoadFailure)
{
    m_castDeviceLostTimer.setInterval(kDeviceLostCheckMs);
    // Each timeout runs castValues. The timer runs only after startCastDeviceDiscoverTimer.
    connect(&m_castDeviceLostTimer, &QTimer::timeout, this, &VelCastSessionController::castValues);
}

VelCastSessionController::~VelCastSessionController()
{
    // The scanner, manager and channel were created with this controller as parent. Here they only
    // lose their links back to it, so nothing calls into a half-destroyed object.
    stopCastDeviceDiscoverTimer();
    if (m_deviceScanner)
        m_deviceScanner->removeListener(this);
    if (m_mediaControlChannel)
        m_mediaControlChannel->setDelegate(nullptr);
    if (m_deviceManager)
        m_deviceManager->setDelegate(nullptr);
}

void VelCastSessionController::prepare()
{
    m_receiverAppId = Settings::sharedSettings().value(SettingKey::CastReceiverAppId);
    if (Button *button = m_host->castButton()) {
        button->setImage(ImageNamed::image(QStringLiteral("icon-cast-identified.png")));
        button->addTarget(Control::TouchDown, [this](Control *) { chooseDevice(); });
        // The button stays hidden until updateButtonStates sees a scanned device.
        button->setHidden(true);
    }
    m_deviceScanner = new DeviceScanner(this);
    m_deviceScanner->addListener(this);
    m_deviceScanner->startScan();
}

QString VelCastSessionController::contentTypeForAddress(const QString &address)
{
    // Receivers pick their player by the announced type: an HLS playlist announced as MP4 is refused.
    const QString path = QUrl(address).path();
    return path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) ? QStringLiteral("application/x-mpegURL")
                                                                       : QStringLiteral("video/mp4");
}

// ---- Questions -----------------------------------------------------------------------------

bool VelCastSessionController::isCastConnected() const
{
    return m_deviceManager && m_deviceManager->isConnected();
}

bool VelCastSessionController::hasMediaStatus() const
{
    return m_mediaControlChannel && m_mediaControlChannel->mediaStatus().has_value();
}

bool VelCastSessionController::isPlayingMedia() const
{
    // Paused and buffering count as playing media. Any other player state, or no connection or
    // status, gives false.
    return isCastConnected() && hasMediaStatus()
           && (m_playerState == SFCastPlayerState::Playing || m_playerState == SFCastPlayerState::Paused
               || m_playerState == SFCastPlayerState::Buffering);
}

QString VelCastSessionController::getDeviceName() const
{
    return m_selectedDevice ? m_selectedDevice->friendlyName : QString();
}

QString VelCastSessionController::mediaTitle() const
{
    return m_mediaInformation ? m_mediaInformation->metadata.title : QString();
}

// ---- Button and sheets ---------------------------------------------------------------------

void VelCastSessionController::updateButtonStates()
{
    Button *button = m_host->castButton();
    if (!button)
        return;
    // No scanner, or no receiver in range, hides the button whether or not a session is connected.
    if (!m_deviceScanner || m_deviceScanner->devices().isEmpty()) {
        button->setHidden(true);
        return;
    }
    button->setHidden(false);
    button->setImage(ImageNamed::image(isCastConnected() ? QStringLiteral("icon-cast-connected.png")
                                                         : QStringLiteral("icon-cast-identified.png")));
}

void VelCastSessionController::deviceDidComeOnline(const CastDevice &device)
{
    qCInfo(lcCast) << "device found!!" << device.friendlyName;
    updateButtonStates();
}

void VelCastSessionController::deviceDidGoOffline(const CastDevice &)
{
    updateButtonStates();
}

void VelCastSessionController::chooseDevice()
{
    // While a sheet is up, further taps are swallowed. m_sheet is cleared when one of its buttons
    // is chosen.
    if (m_sheet)
        return; // one sheet at a time
    // With a device chosen, the tap offers the session sheet (media, disconnect); otherwise it
    // offers the device list.
    if (m_selectedDevice)
        showSessionSheet();
    else
        showDeviceSheet();
}

void VelCastSessionController::showDeviceSheet()
{
    if (!m_deviceScanner)
        return;
    auto *sheet = new ActionSheet(localized("Connect to Device"), this);
    // The listed devices are copied so that button indices still map to this exact list when the
    // choice comes back.
    m_sheetDevices = m_deviceScanner->devices();
    for (const CastDevice &device : std::as_const(m_sheetDevices))
        sheet->addButtonWithTitle(device.friendlyName);
    // Cancel is added after every device button, so its index equals the device count and falls
    // outside the list.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(localized("Cancel")));
    m_sheet = sheet;
    m_sheetIsSession = false;
    sheet->showInView(m_host->castSheetParentView());
}

void VelCastSessionController::showSessionSheet()
{
    updateStatsFromDevice();
    // The translated title's "%@" placeholder is replaced by the device name.
    auto *sheet = new ActionSheet(localized("Casting to %@").replace(QLatin1String("%@"), getDeviceName()), this);
    m_sheetHasMediaTitle = !mediaTitle().isEmpty();
    if (m_sheetHasMediaTitle)
        sheet->addButtonWithTitle(mediaTitle());
    sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle(localized("Disconnect")));
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(localized("Cancel")));
    m_sheet = sheet;
    m_sheetIsSession = true;
    sheet->showInView(m_host->castSheetParentView());
}

void VelCastSessionController::actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex)
{
    // Answers from any sheet other than the one shown are dropped.
    if (sheet != m_sheet)
        return;
    m_sheet = nullptr;
    if (!m_sheetIsSession) {
        // The list the viewer saw: the scanner's may have changed while the sheet was up.
        const QList<CastDevice> devices = std::exchange(m_sheetDevices, {});
        if (buttonIndex < 0 || buttonIndex >= devices.size())
            return; // "Cancel"
        // For example, index 1 on a two-device list picks the second listed device, whatever the
        // scanner reports now.
        m_selectedDevice = devices.at(buttonIndex);
        qCInfo(lcCast) << "Selecting device:" << m_selectedDevice->friendlyName;
        connectToDevice();
        return;
    }
    // Indices depend on whether the title button was added. With a title, 0 is the title, 1 is
    // Disconnect and 2 is Cancel; without one, 0 is Disconnect and 1 is Cancel. Index 0 relaunches
    // the last cast teaser only while the title button matches the current media title.
    if (buttonIndex == sheet->destructiveButtonIndex()) {
        disconnectSelectedDevice();
    } else if (buttonIndex == 0 && m_sheetHasMediaTitle && sheet->buttonTitleAtIndex(0) == mediaTitle()
               && m_lastVideoCastedInfo) {
        m_host->launchRecipeVideoController(m_lastVideoCastedInfo);
    }
}

void VelCastSessionController::disconnectSelectedDevice()
{
    qCInfo(lcCast) << "Disconnecting device:" << getDeviceName();
    if (m_deviceManager) {
        // The receiver application is stopped before disconnecting. Clearing local state right
        // away also releases the manager, so its later callbacks fail the current-manager checks.
        m_deviceManager->stopApplication(m_sessionid);
        m_deviceManager->disconnectFromDevice();
    }
    deviceDisconnected();
    updateButtonStates();
}

// ---- Session -------------------------------------------------------------------------------

void VelCastSessionController::connectToDevice()
{
    if (!m_selectedDevice)
        return;
    // Any previous manager is released first, so its late callbacks fail the identity checks in
    // the delegate methods.
    release(m_deviceManager);
    const QString package = Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")).toString();
    m_deviceManager = new DeviceManager(*m_selectedDevice, package, this);
    m_deviceManager->setDelegate(this);
    if (m_tuning)
        m_tuning(m_deviceManager);
    m_deviceManager->connectToDevice();
}

void VelCastSessionController::deviceManagerDidConnect(DeviceManager *manager)
{
    if (manager != m_deviceManager)
        return;
    qCInfo(lcCast) << "connected!!";
    updateButtonStates();
    // Connecting is only the first step. The receiver application is launched next, and that
    // launch creates the media channel.
    manager->launchApplication(m_receiverAppId);
}

void VelCastSessionController::deviceManagerDidConnectToCastApplication(DeviceManager *manager, const ApplicationMetadata &,
                                                                        const QString &sessionId, bool)
{
    if (manager != m_deviceManager)
        return;
    qCInfo(lcCast) << "application has launched";
    m_sessionid = sessionId;
    release(m_mediaControlChannel);
    m_mediaControlChannel = new MediaControlChannel(this);
    m_mediaControlChannel->setDelegate(this);
    manager->attachChannel(m_mediaControlChannel);
    // A video sent while the application was starting is loaded now, and only once, because
    // exchange empties the pending slot.
    if (const RecipeTeaserPtr pending = std::exchange(m_pendingCast, nullptr))
        loadOnReceiver(*pending);
}

void VelCastSessionController::deviceManagerDidReceiveApplicationMetadata(DeviceManager *manager,
                                                                          const ApplicationMetadata &metadata)
{
    if (manager == m_deviceManager)
        m_applicationMetadata = metadata;
}

void VelCastSessionController::deviceDisconnected()
{
    // Everything tied to the receiver is cleared. The last cast teaser, stream figures, player
    // state and session id stay.
    release(m_mediaControlChannel);
    release(m_deviceManager);
    m_selectedDevice.reset();
    m_wasMediaPlaying = false;
    m_pendingCast = nullptr;
    m_castRequested = false;
}

void VelCastSessionController::endLostSession()
{
    // A video screen left open on a receiver that is gone would show a player nothing drives,
    // whether or not the receiver had reported the media yet.
    const bool hadMedia = hasMediaStatus() || m_castRequested;
    // hadMedia is read before this call because it clears the channel and m_castRequested.
    deviceDisconnected();
    updateButtonStates();
    if (hadMedia)
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(VelNotification::UserExplicitlyClosedMovie));
}

void VelCastSessionController::deviceManagerDidDisconnectFromApplication(DeviceManager *manager, const CastError &error)
{
    if (manager != m_deviceManager)
        return;
    qCInfo(lcCast) << "Chromecast disconnected automatically.";
    qCInfo(lcCast).noquote() << QStringLiteral("Disconnecting device:%1 with error : %2").arg(getDeviceName(), error.description());
    manager->stopApplication(m_sessionid);
    manager->disconnectFromDevice();
    endLostSession();
}

void VelCastSessionController::deviceManagerDidFailToConnect(DeviceManager *manager, const CastError &error)
{
    if (manager != m_deviceManager)
        return;
    qCInfo(lcCast) << "failed to connect:" << error.description();
    deviceDisconnected();
    updateButtonStates();
}

void VelCastSessionController::deviceManagerDidFailToConnectToApplication(DeviceManager *manager, const CastError &error)
{
    if (manager != m_deviceManager)
        return;
    qCInfo(lcCast) << "failed to connect to the application:" << error.description();
    // This is read before the reset clears it. Only a waiting video gets the failure alert and the
    // video screen closed.
    const bool videoWaiting = m_pendingCast != nullptr;
    deviceDisconnected();
    updateButtonStates();
    if (videoWaiting)
        reportCastFailure();
}

void VelCastSessionController::deviceManagerDidDisconnect(DeviceManager *manager, const CastError &error)
{
    if (manager != m_deviceManager)
        return;
    qCInfo(lcCast) << "Received notification that device disconnected" << error.description();
    endLostSession();
}

// ---- Media ---------------------------------------------------------------------------------

void VelCastSessionController::castVideo(const RecipeTeaser &teaser)
{
    // Without a connection, only an alert is shown and the teaser is not remembered.
    if (!isCastConnected()) {
        showAlert(localized("Not Connected"), localized("Please connect to Cast device"), nullptr, localized("OK"));
        return;
    }
    // The teaser is remembered even without a video address, so the session sheet can still offer
    // it.
    m_lastVideoCastedInfo = std::make_shared<RecipeTeaser>(teaser);
    if (teaser.mVideoURL.isEmpty())
        return;
    // From here on, losing the receiver also closes the video screen.
    m_castRequested = true;
    if (!m_mediaControlChannel) {
        // Connected, the receiver application still starting: load once it runs (the launch
        // has a time limit and reports its failure).
        m_pendingCast = m_lastVideoCastedInfo;
        return;
    }
    loadOnReceiver(teaser);
}

void VelCastSessionController::loadOnReceiver(const RecipeTeaser &teaser)
{
    m_deviceManager->detachChannel(m_mediaControlChannel);
    m_deviceManager->attachChannel(m_mediaControlChannel);
    m_mediaControlChannel->requestStatus();
    MediaInformation media;
    media.contentId = teaser.mVideoURL;
    media.streamType = MediaInformation::Buffered;
    media.contentType = contentTypeForAddress(teaser.mVideoURL);
    media.metadata.title = teaser.mTitle;
    media.metadata.subtitle = teaser.mAuthor;
    if (!teaser.mPictureURL.isEmpty())
        media.metadata.images.append({QUrl(teaser.mPictureURL), int(kImageWidth), int(kImageHeight)});
    // A request id of 0 is treated as a failed send, and the failure is reported at once.
    if (m_mediaControlChannel->loadMedia(media, true, 0) == 0) {
        reportCastFailure();
        return;
    }
    VelUsageEvents::trackVideoAtChromeCast(teaser);
}

void VelCastSessionController::reportCastFailure()
{
    m_castRequested = false; // the video screen closes now; a later loss has nothing to close
    showAlert(alertTitle(),
              kConnectivityIssue,
              nullptr, QStringLiteral("OK"));
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(VelNotification::UserExplicitlyClosedMovie));
}

void VelCastSessionController::sendMediaCommand(const char *name, qint64 (MediaControlChannel::*command)())
{
    qCInfo(lcCast) << name;
    // Commands go out only with a connection and a known media status. Otherwise only the name is
    // logged.
    if (isCastConnected() && hasMediaStatus())
        (m_mediaControlChannel->*command)();
}

void VelCastSessionController::playCasting() { sendMediaCommand("playCasting", &MediaControlChannel::play); }
void VelCastSessionController::pauseCasting() { sendMediaCommand("pauseCasting", &MediaControlChannel::pause); }
void VelCastSessionController::stopCasting() { sendMediaCommand("stopCasting", &MediaControlChannel::stop); }

void VelCastSessionController::setPlaybackPercent(float seconds)
{
    // The value is used as a time in seconds. A target past the end is pulled back to one second
    // before it, so 130 on a 120-second stream seeks to 119. With no known duration, nothing is
    // sent.
    const double duration = m_streamDuration;
    double target = seconds;
    if (duration > 0 && target > duration)
        target = duration - 1;
    if (duration > 0 && isCastConnected() && m_mediaControlChannel)
        m_mediaControlChannel->seekToTimeInterval(target);
}

void VelCastSessionController::updateStatsFromDevice()
{
    // The figures refresh only with a connection and a reported status. Otherwise the previous
    // values stay, including after a disconnect.
    if (m_mediaControlChannel && isCastConnected() && m_mediaControlChannel->mediaStatus()) {
        const MediaStatus &status = *m_mediaControlChannel->mediaStatus();
        m_mediaInformation = status.mediaInformation;
        m_streamPosition = m_mediaControlChannel->approximateStreamPosition();
        // No media information gives a duration of 0, which turns seeking off.
        m_streamDuration = status.mediaInformation ? status.mediaInformation->streamDuration : 0;
        m_playerState = SFCastPlayerState(status.playerState); // the same values
        m_idleReason = status.idleReason;
    }
    qCDebug(lcCast) << "idle reason =" << m_idleReason;
}

void VelCastSessionController::mediaControlChannelDidUpdateMetadata(MediaControlChannel *channel)
{
    if (channel == m_mediaControlChannel)
        updateStatsFromDevice();
}

void VelCastSessionController::mediaControlChannelDidUpdateStatus(MediaControlChannel *channel)
{
    if (channel != m_mediaControlChannel)
        return;
    updateStatsFromDevice();
    // An idle reason of None arms m_wasMediaPlaying. A later Finished reason tells the host once,
    // then disarms until None is seen again.
    if (m_idleReason == MediaStatus::None) {
        m_wasMediaPlaying = true;
    } else if (m_idleReason == MediaStatus::Finished && m_wasMediaPlaying) {
        m_wasMediaPlaying = false;
        m_host->castedVideoDidFinish();
    }
}

void VelCastSessionController::mediaControlChannelDidFailToLoadMedia(MediaControlChannel *channel, const CastError &error)
{
    if (channel != m_mediaControlChannel)
        return;
    // With the flag set, a load failure that only reports the device disconnected is ignored.
    if (m_ignoreDisconnectedLoadFailure && error.code == CastError::DeviceDisconnected)
        return;
    // stopCasting sends only when connected with a media status, so this may send nothing.
    stopCasting();
    qCInfo(lcCast) << "load failed:" << CastError::nameForCode(error.code);
    reportCastFailure();
}

// The video screen stays: the viewer keeps the controls, which show the receiver's state again
// once it answers the status request.
void VelCastSessionController::mediaControlChannelDidFailCommand(MediaControlChannel *channel, const CastError &error)
{
    if (channel != m_mediaControlChannel)
        return;
    qCInfo(lcCast) << "media command failed:" << CastError::nameForCode(error.code) << error.detail;
    showAlert(alertTitle(),
              kConnectivityIssue,
              nullptr, QStringLiteral("OK"));
    if (isCastConnected())
        m_mediaControlChannel->requestStatus();
}

// ---- Device-lost check ---------------------------------------------------------------------

void VelCastSessionController::startCastDeviceDiscoverTimer()
{
    stopCastDeviceDiscoverTimer();
    m_castDeviceLostTimer.start();
}

void VelCastSessionController::stopCastDeviceDiscoverTimer()
{
    m_castDeviceLostTimer.stop();
}

void VelCastSessionController::castValues()
{
    // The check runs only while both a manager and a channel exist.
    if (!m_mediaControlChannel || !m_deviceManager)
        return;
    const qint64 mediaRequest = m_mediaControlChannel->requestStatus();
    const bool deviceRequest = m_deviceManager->requestDeviceStatus();
    const bool reconnecting = m_deviceManager->isReconnecting();
    qCDebug(lcCast) << "castValues: media status request" << mediaRequest << "device status request" << deviceRequest
                    << "reconnecting" << reconnecting;
    // The receiver counts as lost when the media status request gets id 0, the device status
    // request succeeds and no reconnect is under way. The video screen is then closed, polling
    // stops and the session is cleared.
    if (mediaRequest == 0 && deviceRequest && !reconnecting) {
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(VelNotification::UserExplicitlyClosedMovie));
        stopCastDeviceDiscoverTimer();
        deviceDisconnected();
        updateButtonStates();
        return;
    }
    if (m_mediaControlChannel->requestStatus() == 0 && !m_deviceManager->requestDeviceStatus()
        && !m_deviceManager->isReconnecting())
        return;
    // Each check sends fresh status requests. Polling stops once a media status request gets a
    // nonzero id.
    if (m_mediaControlChannel->requestStatus() != 0)
        stopCastDeviceDiscoverTimer();
}
