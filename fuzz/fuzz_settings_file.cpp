// The deployment settings file and the configuration property list. The input is both files:
// the settings (INI) up to the first NUL byte, the property list after it. Each input goes to
// files of its own, because QSettings caches what it read by path.
#include "FuzzCheck.h"
#include "app/ConfigurationFile.h"
#include "platform/foundation/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

using FuzzSupport::check;

namespace {
// Removed with its files when the fuzzer exits.
std::unique_ptr<QTemporaryDir> scratch;
quint64 runs = 0;

QString written(const QByteArray &bytes, const char *suffix)
{
    const QString path = scratch->filePath(QString::number(runs) + QLatin1String(suffix));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "scratch file written");
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogging();
    // Memory-backed when the machine has it: every run writes two files.
    const QString shm = QStringLiteral("/dev/shm");
    scratch = QFileInfo(shm).isWritable()
                  ? std::make_unique<QTemporaryDir>(shm + QLatin1String("/brantell-fuzz-XXXXXX"))
                  : std::make_unique<QTemporaryDir>();
    check(scratch->isValid(), "scratch directory");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ++runs;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString ini = written(nul < 0 ? input : input.left(nul), ".ini");
    const QString plist = written(nul < 0 ? QByteArray() : input.mid(nul + 1), ".plist");

    Settings &settings = Settings::sharedSettings();
    settings.clear();
    if (settings.load(ini)) {
        check(settings.path() == ini, "a loaded file is the settings' path");
        const QString token = settings.value(SettingKey::AccessToken);
        check(settings.intValue(SettingKey::AccessToken) == token.toInt(), "a number is the text's number");
    }

    // Every placeholder is replaced by its setting, or its key is left out; a placeholder can
    // only remain when a setting's own text brought one.
    static const QRegularExpression placeholder(QStringLiteral(R"(\$\{[^}]+\})"));
    const bool settingsBringPlaceholders = input.left(nul < 0 ? input.size() : nul).contains("${");
    const QVariantMap configuration = ConfigurationFile::load(plist);
    for (const QVariant &value : configuration)
        check(settingsBringPlaceholders || !placeholder.match(value.toString()).hasMatch(), "no unresolved placeholder");
    QFile::remove(ini);
    QFile::remove(plist);
    return 0;
}
