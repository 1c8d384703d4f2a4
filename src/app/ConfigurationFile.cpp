/*
 * Loads a property list whose root is a dictionary of strings, and fills each value's ${setting}
 * placeholders from the deployment settings. readStringDictionary parses the XML into key/string
 * pairs. resolveSettings rewrites one value. load keeps only the values whose every placeholder
 * resolved.
 */
#include "app/ConfigurationFile.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>

namespace {
// Reads <plist><dict><key/><string/>...</dict></plist>; values of other types are skipped.
std::optional<QVariantMap> readStringDictionary(QIODevice &device)
{
    QXmlStreamReader xml(&device);
    // The first two start elements must be plist and then dict; anything else is rejected.
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement()
        || xml.name() != u"dict")
        return std::nullopt;
    QVariantMap dictionary;
    QString key;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"key") {
            key = xml.readElementText();
        } else if (xml.name() == u"string" && !key.isNull()) {
            dictionary.insert(key, xml.readElementText());
            key = QString();
        } else {
            // Other element types are skipped together with their key:
            // <key>a</key><integer>1</integer><string>x</string> adds nothing.
            xml.skipCurrentElement();
            key = QString();
        }
    }
    // Malformed XML discards the whole file.
    if (xml.hasError())
        return std::nullopt;
    return dictionary;
}

// Replaces every ${setting} by its deployment setting; nullopt when one is not set.
std::optional<QString> resolveSettings(const QString &value)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\$\{([^}]+)\})"));
    QString resolved;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(value)) {
        const QString setting =
            Settings::sharedSettings().value(match.captured(1).toUtf8().constData());
        if (setting.isEmpty()) {
            qCWarning(lcApp) << "ConfigurationFile: deployment setting" << match.captured(1)
                                  << "is not set";
            return std::nullopt;
        }
        // copied marks the end of the previous placeholder: "a${g/k}b" with g/k set to V gives "a"
        // + "V" + "b".
        resolved += QStringView(value).mid(copied, match.capturedStart() - copied);
        resolved += setting;
        copied = match.capturedEnd();
    }
    // Adds the tail after the last placeholder, which is the whole value when there are no
    // placeholders.
    resolved += QStringView(value).mid(copied);
    return resolved;
}
} // namespace

QVariantMap ConfigurationFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "ConfigurationFile: cannot read" << path;
        return {};
    }
    const auto raw = readStringDictionary(file);
    if (!raw) {
        qCWarning(lcApp) << "ConfigurationFile: not a dictionary property list" << path;
        return {};
    }
    QVariantMap configuration;
    for (auto it = raw->begin(); it != raw->end(); ++it) {
        // A value with an unset setting is left out entirely.
        if (const auto value = resolveSettings(it.value().toString()))
            configuration.insert(it.key(), *value);
    }
    return configuration;
}
