/*
 * Builds the list of known receivers from two sources: host:port entries read from settings at
 * construction, which startScan turns into devices first, and an Avahi browser it then creates
 * unless the bus address is "none". Both sources feed add and remove, which keep m_devices free of
 * repeats and tell every listener about each new or departed receiver. stopScan only deletes the
 * browser, so devices already found stay listed.
 */
#include "platform/cast/DeviceScanner.h"

#include "platform/cast/AvahiBrowser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <QRegularExpression>
#include <QUrl>

DeviceScanner::DeviceScanner(QObject *parent)
    : QObject(parent)
    , m_listedReceivers(entriesFromSetting(Settings::sharedSettings().value(SettingKey::CastReceivers)))
    , m_busAddress(Settings::sharedSettings().value(SettingKey::CastDiscoveryBus))
{
}

DeviceScanner::~DeviceScanner() = default;

void DeviceScanner::addListener(DeviceScannerListener *listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void DeviceScanner::removeListener(DeviceScannerListener *listener)
{
    m_listeners.removeAll(listener);
}

void DeviceScanner::setListedReceivers(const QStringList &entries)
{
    m_listedReceivers = entries;
}

QStringList DeviceScanner::entriesFromSetting(const QString &value)
{
    // Splits on any run of whitespace, commas or semicolons and drops empty pieces, so "a:8009, b
    // ;c" gives three entries and an empty setting gives none.
    return value.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
}

std::optional<CastDevice> DeviceScanner::deviceFromEntry(const QString &entry)
{
    // The scheme prefix lets QUrl read the entry as an authority, so "tv:8010" gives host tv and
    // port 8010, while "user@tv" or "tv/x" fail the checks below.
    const QUrl url(QStringLiteral("tcp://") + entry.trimmed());
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const int port = url.port(8009);
    if (port <= 0 || port > 65535)
        return std::nullopt;
    CastDevice device;
    device.host = url.host();
    device.port = quint16(port);
    device.deviceId = entry.trimmed();
    device.friendlyName = device.deviceId;
    return device;
}

void DeviceScanner::startScan()
{
    if (m_scanning)
        return;
    m_scanning = true;
    // Listed receivers enter the list before any discovered one; an entry that does not parse is
    // only logged.
    for (const QString &entry : std::as_const(m_listedReceivers)) {
        if (const std::optional<CastDevice> device = deviceFromEntry(entry))
            add(*device);
        else
            qCWarning(lcCast) << "ignoring the listed receiver" << entry << "(expected host:port)";
    }
    if (m_busAddress == QLatin1String("none"))
        return;
    m_browser = new AvahiBrowser(this);
    m_browser->setBusAddress(m_busAddress);
    connect(m_browser, &AvahiBrowser::deviceFound, this, &DeviceScanner::add);
    connect(m_browser, &AvahiBrowser::deviceLost, this, &DeviceScanner::remove);
    m_browser->start(QString::fromLatin1(kServiceType));
}

void DeviceScanner::stopScan()
{
    m_scanning = false;
    delete m_browser;
    m_browser = nullptr;
}

void DeviceScanner::add(const CastDevice &device)
{
    // A device already known is replaced in place without telling listeners, so only first
    // arrivals are announced.
    for (CastDevice &known : m_devices) {
        if (known == device) {
            known = device; // a receiver may come back with a new address
            return;
        }
    }
    m_devices.append(device);
    qCInfo(lcCast) << "receiver online:" << device.friendlyName << device.host << device.port;
    // Listeners are called on a copy, so one that adds or removes listeners from its callback does
    // not disturb this loop.
    const QList<DeviceScannerListener *> listeners = m_listeners;
    for (DeviceScannerListener *listener : listeners)
        listener->deviceDidComeOnline(device);
}

void DeviceScanner::remove(const QString &deviceId)
{
    // Only the first device with this id is taken out; an unknown id does nothing.
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).deviceId != deviceId)
            continue;
        const CastDevice device = m_devices.takeAt(i);
        qCInfo(lcCast) << "receiver offline:" << device.friendlyName;
        const QList<DeviceScannerListener *> listeners = m_listeners;
        for (DeviceScannerListener *listener : listeners)
            listener->deviceDidGoOffline(device);
        return;
    }
}
