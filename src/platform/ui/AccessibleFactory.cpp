#include "platform/ui/AccessibleFactory.h"

#include "platform/ui/AccessibleSlider.h"
#include "platform/ui/Slider.h"

void AccessibleFactory::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&AccessibleFactory::create);
}

QAccessibleInterface *AccessibleFactory::create(const QString &, QObject *object)
{
    // Asked with the most derived class name first: answer for every view right away.
    if (auto *slider = qobject_cast<Slider *>(object))
        return new AccessibleSlider(slider);
    if (auto *view = qobject_cast<View *>(object))
        return new AccessibleView(view);
    return nullptr;
}
