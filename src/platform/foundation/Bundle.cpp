/*
 * Provides a process-wide Bundle, filled in its constructor with a fixed name, display name and
 * identifier plus the version and build chosen at compile time; setInfoValue changes entries
 * afterwards. resourcePath picks the resource folder at run time: the environment first, then the
 * build-time settings.
 */
#include "platform/foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>

#ifndef BRANTELL_VERSION
// Used when the build defines no version.
#define BRANTELL_VERSION "1.0.0"
#endif
#ifndef BRANTELL_BUILD
#define BRANTELL_BUILD "1"
#endif

Bundle &Bundle::mainBundle()
{
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle()
{
    m_info.insert(QStringLiteral("CFBundleName"), QStringLiteral("Brantell"));
    m_info.insert(QStringLiteral("CFBundleDisplayName"), QStringLiteral("Brantell"));
    m_info.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral(BRANTELL_VERSION));
    m_info.insert(QStringLiteral("CFBundleVersion"), QStringLiteral(BRANTELL_BUILD));
    m_info.insert(QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.brantell.Brantell"));
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    return m_info.value(key);
}

void Bundle::setInfoValue(const QString &key, const QVariant &value)
{
    // An invalid QVariant removes the key, so objectForInfoDictionaryKey then returns an invalid
    // QVariant for it.
    if (value.isValid())
        m_info.insert(key, value);
    else
        m_info.remove(key);
}

QString Bundle::resourcePath() const
{
    // A non-empty environment variable overrides every build-time location.
    const QByteArray env = qgetenv("BRANTELL_RESOURCES");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef BRANTELL_INSTALLED_RESOURCE_DIR
    // Installed: the data directory beside the program's; run from the build tree: the sources.
    const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" BRANTELL_INSTALLED_RESOURCE_DIR));
    if (installed.exists())
        return installed.canonicalPath();
#endif
#ifdef BRANTELL_RESOURCE_DIR
    return QStringLiteral(BRANTELL_RESOURCE_DIR);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
#endif
}
