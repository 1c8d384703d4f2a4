#pragma once

#include <QString>
#include <optional>

// What the application knows of the machine it runs on. The interface idiom comes from the
// command line (--form tablet|phone), since a desktop has no such thing of its own.
class Device {
public:
    enum class Idiom { Unspecified, Phone, Tablet };

    static Device &currentDevice();

    Idiom userInterfaceIdiom() const { return m_idiom; }
    void setUserInterfaceIdiom(Idiom idiom) { m_idiom = idiom; }
    static Idiom idiomFromForm(const QString &form); // "tablet", "phone"; else Unspecified

    QString systemVersion() const;
    void setSystemVersion(const QString &version) { m_systemVersion = version; }

    // A stable identifier for this machine and vendor, derived from the machine id. Absent when
    // the machine id cannot be read (or a test switches it off).
    std::optional<QString> identifierForVendor() const;
    void setVendorIdentifierAvailable(bool available) { m_vendorIdAvailable = available; }

    // The rule every request uses: the vendor identifier when there is one, else a UUID kept
    // under the user-defaults key "identifierForVendor", created on first need.
    QString deviceIdentifier() const;

private:
    Device() = default;
    Idiom m_idiom = Idiom::Tablet;
    QString m_systemVersion;
    bool m_vendorIdAvailable = true;
};
