/*
 * Makes owner-only paths. mkpath creates the directory, then only that last directory is set to
 * 0700; parents it creates keep the umask mode. The file is set to 0600 and is created empty only
 * when missing.
 */
#include "platform/foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

bool makeDirectory(const QString &directory)
{
    return QDir().mkpath(directory)
        && QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool prepareFile(const QString &file)
{
    if (!makeDirectory(QFileInfo(file).absolutePath()))
        return false;
    QFile f(file);
    if (!f.exists() && !f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace PrivateFiles
