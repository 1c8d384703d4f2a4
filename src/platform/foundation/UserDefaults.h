#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The user's small persistent values, in an INI file of its own in the XDG config dir
// ($XDG_CONFIG_HOME/Brantell/userdefaults.ini). Secrets never go here: see CredentialStore.
class UserDefaults {
public:
    static UserDefaults &standardUserDefaults();

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const; // empty when absent or not text
    double doubleForKey(const QString &key) const;  // 0 when absent
    void setObject(const QVariant &value, const QString &key); // an invalid value removes
    void removeObjectForKey(const QString &key);
    bool synchronize();

    QString fileName() const;
    // Points the defaults at another file (tests, a second profile).
    void setFileName(const QString &path);

private:
    UserDefaults();
    std::unique_ptr<QSettings> m_settings;
};
