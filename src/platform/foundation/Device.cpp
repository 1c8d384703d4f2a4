/*
 * Holds one process-wide Device that reports the interface idiom, the OS version and identifiers
 * for this machine. The version comes from an override set with setSystemVersion, else from
 * QSysInfo. deviceIdentifier prefers identifierForVendor, a name-based UUID built from the machine
 * id and the main bundle's vendor. Failing that, it falls back to a random UUID that is stored
 * once in the user defaults, so later calls and later runs return the same string.
 */
#include "platform/foundation/Device.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QSysInfo>
#include <QUuid>

Device &Device::currentDevice()
{
    static Device device;
    return device;
}

Device::Idiom Device::idiomFromForm(const QString &form)
{
    if (form.compare(QLatin1String("tablet"), Qt::CaseInsensitive) == 0)
        return Idiom::Tablet;
    if (form.compare(QLatin1String("phone"), Qt::CaseInsensitive) == 0)
        return Idiom::Phone;
    return Idiom::Unspecified;
}

QString Device::systemVersion() const
{
    if (!m_systemVersion.isEmpty())
        return m_systemVersion;
    const QString v = QSysInfo::productVersion();
    // QSysInfo answers "unknown" when it cannot name the product version; the kernel version is
    // used in its place.
    return v == QLatin1String("unknown") ? QSysInfo::kernelVersion() : v;
}

std::optional<QString> Device::identifierForVendor() const
{
    if (!m_vendorIdAvailable)
        return std::nullopt;
    QFile f(QStringLiteral("/etc/machine-id"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray machineId = f.readAll().trimmed();
    if (machineId.isEmpty())
        return std::nullopt;
    // Name-based UUID: the same machine and vendor always give the same identifier, and the raw
    // machine id is never sent.
    const QUuid ns = QUuid::fromString(QLatin1String("{6f1c5b4e-2d0a-4f5e-9c71-0b7d3a1e8a42}"));
    // The '/' separator puts the vendor into the hashed name, so the same machine gives a
    // different identifier under another vendor. The uppercase, brace-less form matches the
    // fallback UUID in deviceIdentifier.
    const QByteArray name = machineId + '/' + Bundle::mainBundle().vendor().toUtf8();
    return QUuid::createUuidV5(ns, name).toString(QUuid::WithoutBraces).toUpper();
}

QString Device::deviceIdentifier() const
{
    if (auto vendorId = identifierForVendor())
        return *vendorId;
    auto &defaults = UserDefaults::standardUserDefaults();
    const QString stored = defaults.stringForKey(QStringLiteral("identifierForVendor"));
    if (!stored.isEmpty())
        return stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setObject(fresh, QStringLiteral("identifierForVendor"));
    defaults.synchronize();
    return fresh;
}
