/*
 * Ties the process to the desktop session. A SingleInstance named after the settings key decides
 * whether this process runs or hands over to one already running. That instance's activation
 * signal and the media service's raise request both bring the key window forward, and the media
 * service's quit request ends the application. The media controls are built on the media service
 * and are destroyed before it.
 */
#include "DesktopIntegration.h"

#include "platform/desktop/MediaPlayerService.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Window.h"
#include "player/VelDesktopMediaControls.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QIcon>

DesktopIntegration::DesktopIntegration(const QString &settingsKey)
    : m_instance(std::make_unique<SingleInstance>(instanceName(settingsKey)))
{
    // The connection's context is the SingleInstance itself, so it ends when that object goes
    // away. raiseWindow is static and needs no DesktopIntegration.
    QObject::connect(m_instance.get(), &SingleInstance::activated, m_instance.get(), &DesktopIntegration::raiseWindow);
}

DesktopIntegration::~DesktopIntegration()
{
    m_mediaControls.reset(); // takes the service off the bus
}

void DesktopIntegration::identifyApplication()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    QApplication::setWindowIcon(
        QIcon(Bundle::mainBundle().resourcePath() + QStringLiteral("/images/AppIcon.svg")));
}

QString DesktopIntegration::instanceName(const QString &settingsKey)
{
    const QString id = QString::fromLatin1(kAppId);
    // The default settings file gets the plain id. Any other key, for example "demo", gets the id
    // plus ".Instance_" and the first 16 hex characters of the SHA-256 of its UTF-8 bytes.
    if (settingsKey == Settings::defaultPath())
        return id;
    const QByteArray digest = QCryptographicHash::hash(settingsKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return id + QStringLiteral(".Instance_") + QString::fromLatin1(digest.left(16));
}

bool DesktopIntegration::becomeTheInstance()
{
    // Any claim result other than Other lets this process go on.
    return m_instance->claim() != SingleInstance::Claim::Other;
}

void DesktopIntegration::startMediaControls()
{
    m_mediaService = std::make_unique<MediaPlayerService>(MediaPlayerService::Identity{
        QStringLiteral("brantell"), QStringLiteral("Brantell"), QString::fromLatin1(kAppId)});
    QObject::connect(m_mediaService.get(), &MediaPlayerService::raiseRequested, m_mediaService.get(),
                     [] { raiseWindow({}); });
    // Queued, so quit runs from the event loop after the bus signal's handling returns, not inside
    // it.
    QObject::connect(m_mediaService.get(), &MediaPlayerService::quitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    m_mediaControls = std::make_unique<VelDesktopMediaControls>(m_mediaService.get());
}

void DesktopIntegration::raiseWindow(const QVariantMap &platformData)
{
    qCInfo(lcApp) << "asked to bring the window forward";
    // Wayland lets a window take the focus only with the token the launcher gave the new start.
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    // The environment variable is set only when the request carried a token. Otherwise any earlier
    // value is left in place.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    Window *window = Window::keyWindow();
    if (!window)
        return;
    QWidget *top = window->window();
    // Only the minimized bit is cleared, so a maximized or full-screen window keeps that state.
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}
