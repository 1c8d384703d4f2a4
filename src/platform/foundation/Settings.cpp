#include "platform/foundation/Settings.h"

#include "platform/foundation/Log.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

Settings &Settings::sharedSettings()
{
    static Settings settings;
    return settings;
}

QString Settings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Brantell/deployment.ini");
}

bool Settings::load(const QString &path)
{
    if (!QFileInfo(path).isReadable()) {
        qCWarning(lcFoundation) << "deployment settings: cannot read" << path;
        return false;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qCWarning(lcFoundation) << "deployment settings: malformed file" << path;
        return false;
    }
    m_values.clear();
    for (const QString &key : file.allKeys()) {
        // An unquoted comma makes QSettings read a list; keep it as the text it was.
        const QVariant value = file.value(key);
        m_values.insert(key, value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                       : value.toString());
    }
    m_path = path;
    return true;
}

bool Settings::loadDefault(const QString &commandLinePath)
{
    if (!commandLinePath.isEmpty())
        return load(commandLinePath);
    const QString env = qEnvironmentVariable("BRANTELL_CONFIG");
    return load(env.isEmpty() ? defaultPath() : env);
}

QString Settings::value(const char *key) const
{
    return m_values.value(QLatin1String(key)).toString();
}

int Settings::intValue(const char *key) const
{
    return m_values.value(QLatin1String(key)).toString().toInt();
}

void Settings::setValue(const char *key, const QString &value)
{
    m_values.insert(QLatin1String(key), value);
}
