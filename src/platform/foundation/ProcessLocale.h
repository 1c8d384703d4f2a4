#pragma once

#include <QByteArray>

// The C library's locale of this process. QApplication takes the user's locale for every
// category; libmpv refuses to start unless numbers are formatted the "C" way, so the numeric
// category goes back to "C" right after the application object exists.
class ProcessLocale {
public:
    static void useCNumbers();
    static QByteArray numeric(); // the current LC_NUMERIC name
    static QByteArray characterType(); // the current LC_CTYPE name
};
