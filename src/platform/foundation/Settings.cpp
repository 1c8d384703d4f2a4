/*
 * Loads the deployment INI into a flat map of "section/key" strings, held by one shared Settings
 * instance. loadDefault picks the path from the command line, then BRANTELL_CONFIG, then the XDG
 * config location. load replaces the map only once the file is readable and parses. Values are
 * kept as the text written in the file: when QSettings turns a comma-holding value into a list,
 * the raw line is read back instead. keysBySection renders the known keys from SettingKey::kAll as
 * text.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {
// The values of an INI file as written on their lines, by "section/key" ("key" in [General]).
QHash<QString, QString> writtenValues(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // QSettings' INI format puts top-level keys in [General], and allKeys lists them
            // without a prefix, so the same is done here.
            section = line.mid(1, line.size() - 2).trimmed();
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals is -1 for a line without '=' and 0 for an empty key; both are skipped, as are ';'
        // and '#' comments. Example: "recordApiHost = a,b" under [service] gives
        // "service/recordApiHost" → "a,b".
        if (equals <= 0 || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const QString key = line.left(equals).trimmed();
        values.insert(section.isEmpty() ? key : section + u'/' + key, line.mid(equals + 1).trimmed());
    }
    return values;
}
} // namespace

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

QString Settings::keysBySection()
{
    QStringList sections;
    QHash<QString, QStringList> keys;
    for (const char *key : SettingKey::kAll) {
        // For "service/recordApiHost", section 0 gives "service" and section 1 onward gives
        // "recordApiHost". Sections keep their first-seen order in kAll.
        const QString section = QString::fromLatin1(key).section(u'/', 0, 0);
        if (!keys.contains(section))
            sections << section;
        keys[section] << QString::fromLatin1(key).section(u'/', 1);
    }
    QString text;
    for (const QString &section : std::as_const(sections))
        text += QStringLiteral("[%1] %2\n").arg(section, keys.value(section).join(QStringLiteral(", ")));
    return text;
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
    // Cleared only after both checks pass, so a failed load leaves the previous values and path in
    // place.
    m_values.clear();
    QHash<QString, QString> written;
    for (const QString &key : file.allKeys()) {
        const QVariant value = file.value(key);
        // QSettings splits a value with a comma into a list; a setting is the text as written.
        if (value.typeId() == QMetaType::QStringList) {
            // The raw file is read at most once per load, and only when some value came back as a
            // list.
            if (written.isEmpty())
                written = writtenValues(path);
            // When the raw text has no line under that key, the list is joined back with ','.
            m_values.insert(key, written.value(key, value.toStringList().join(u',')));
        } else {
            m_values.insert(key, value.toString());
        }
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
    // toInt yields 0 for an absent key or for text that is not an integer.
    return m_values.value(QLatin1String(key)).toString().toInt();
}

void Settings::setValue(const char *key, const QString &value)
{
    m_values.insert(QLatin1String(key), value);
}
