#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The application's identity, read through the information keys other code asks for
// ("CFBundleName", "CFBundleDisplayName", "CFBundleShortVersionString", "CFBundleVersion",
// "CFBundleIdentifier").
class Bundle {
public:
    static Bundle &mainBundle();

    QVariant objectForInfoDictionaryKey(const QString &key) const;
    QVariantMap infoDictionary() const { return m_info; }
    void setInfoValue(const QString &key, const QVariant &value); // invalid removes
    QString vendor() const { return QStringLiteral("Brantell"); }

    // The folder holding shipped resources (fonts, pictures, "ConfigurationFile").
    QString resourcePath() const;

private:
    Bundle();
    QVariantMap m_info;
};
