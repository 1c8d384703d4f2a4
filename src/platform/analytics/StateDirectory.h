#pragma once

#include <QString>

// Where the application keeps state that is neither a setting nor a user document:
// $XDG_STATE_HOME/Brantell, or ~/.local/state/Brantell when the variable is unset or relative.
namespace StateDirectory {
QString path();
}
