#pragma once

#include "platform/ui/Image.h"

#include <QString>

// Pictures shipped with the application, by the names the screens use. "name", "name.png" and
// "name@2x" all find the artwork resources/images/name.svg (or name.png).
class ImageNamed {
public:
    static Image image(const QString &name);
    static QString baseName(const QString &name); // "iphone-more@2x.png" -> "iphone-more"
    static QStringList availableNames();
};
