#pragma once

#include <QString>
#include <QVariantMap>

// The configuration property list shipped with the application (an XML plist whose root is a
// dictionary of strings). Its values are deployment settings, which are never written into the
// shipped file: each value names the setting that provides it, as ${group/key}, and is replaced
// by that setting from Settings::sharedSettings() on load. A key whose setting is not set is
// left out, so readers see "no format" instead of a placeholder.
class ConfigurationFile {
public:
    // Empty when the file is missing, unreadable or not a dictionary plist.
    static QVariantMap load(const QString &path);
};
