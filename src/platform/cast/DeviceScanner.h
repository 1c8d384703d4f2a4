#pragma once

#include "platform/cast/CastDevice.h"

#include <QList>
#include <QObject>
#include <QStringList>

class AvahiBrowser;

class DeviceScannerListener {
public:
    virtual ~DeviceScannerListener() = default;
    virtual void deviceDidComeOnline(const CastDevice &device) = 0;
    virtual void deviceDidGoOffline(const CastDevice &device) = 0;
};

// Keeps the ordered list of known receivers: those the Avahi daemon finds on the local network
// (_googlecast._tcp) and those listed in the deployment settings (cast/receivers, host:port
// entries) for networks without multicast.
class DeviceScanner : public QObject {
    Q_OBJECT
public:
    static constexpr auto kServiceType = "_googlecast._tcp";

    explicit DeviceScanner(QObject *parent = nullptr);
    ~DeviceScanner() override;

    void addListener(DeviceScannerListener *listener);
    void removeListener(DeviceScannerListener *listener);

    // Defaults: the entries of cast/receivers; the bus of cast/discoveryBus, else the system
    // bus ("none" turns discovery off).
    void setListedReceivers(const QStringList &entries);
    void setBusAddress(const QString &address) { m_busAddress = address; }

    void startScan();
    void stopScan();
    bool isScanning() const { return m_scanning; }
    QList<CastDevice> devices() const { return m_devices; }

    // "host:port" or "host" (port 8009); IPv6 hosts in brackets. Invalid entries give nothing.
    static std::optional<CastDevice> deviceFromEntry(const QString &entry);
    static QStringList entriesFromSetting(const QString &value);

private:
    void add(const CastDevice &device);
    void remove(const QString &deviceId);

    QList<DeviceScannerListener *> m_listeners;
    QStringList m_listedReceivers;
    QString m_busAddress;
    AvahiBrowser *m_browser = nullptr;
    QList<CastDevice> m_devices;
    bool m_scanning = false;
};
