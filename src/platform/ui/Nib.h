#pragma once

#include <QString>
#include <functional>

class View;

// Makes views laid out in code by the interface-file names the screens use (e.g.
// "VelCategoryImageView", "VelMenuTableViewCell"). Modules register their builders at start-up.
class Nib {
public:
    using Builder = std::function<View *()>;
    static void registerView(const QString &name, Builder builder);
    static View *instantiate(const QString &name); // null when unknown; the caller owns it
};
