/*
 * One shared UserDefaults wraps a QSettings INI file, by default userdefaults.ini in the XDG
 * config directory. Switching files syncs the old one first. The new file is prepared as
 * owner-only before QSettings opens it, so later rewrites keep that mode. Writes go into
 * QSettings, and synchronize flushes them and reports whether the file ended in a good state.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/PrivateFiles.h"

#include <QStandardPaths>

namespace {
QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Brantell/userdefaults.ini");
}
} // namespace

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults()
{
    setFileName(defaultPath());
}

void UserDefaults::setFileName(const QString &path)
{
    if (m_settings)
        m_settings->sync();
    // It holds the session id.
    PrivateFiles::prepareFile(path);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString UserDefaults::fileName() const
{
    return m_settings->fileName();
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    return m_settings->value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    // A stored value that cannot become text comes back empty, not as a conversion artefact.
    return v.canConvert<QString>() ? v.toString() : QString();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return m_settings->value(key).toDouble();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // A null or invalid QVariant deletes the key rather than storing an empty entry.
    if (!value.isValid() || value.isNull())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    m_settings->remove(key);
}

bool UserDefaults::synchronize()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
