/*
 * Keeps a process-wide table from interface-file name to builder: registerView fills it, and
 * instantiate calls the builder for a name, or logs and returns null when none is registered.
 */
#include "platform/ui/Nib.h"

#include "platform/foundation/Log.h"

#include <QHash>

namespace {
QHash<QString, Nib::Builder> &builders()
{
    static QHash<QString, Nib::Builder> map;
    return map;
}
} // namespace

void Nib::registerView(const QString &name, Builder builder)
{
    // insert replaces any builder already registered under the same name.
    builders().insert(name, std::move(builder));
}

View *Nib::instantiate(const QString &name)
{
    const Builder builder = builders().value(name);
    if (!builder) {
        qCWarning(lcUi) << "no interface file" << name;
        return nullptr;
    }
    return builder();
}
