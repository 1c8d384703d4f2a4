#include "platform/analytics/StateDirectory.h"

#include <QDir>

namespace StateDirectory {

QString path()
{
    // The XDG rules say a relative value is invalid and must be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Brantell");
}

} // namespace StateDirectory
