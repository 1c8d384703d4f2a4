#pragma once

#include "KeyboardWalk.h"

#include "app/VelAppGlobals.h"
#include "platform/ui/Slider.h"
#include "player/SFPlaybackControlView.h"

#include <QAccessible>
#include <QtTest>

// The video screen's player keys as a table of key → what the viewer then finds: the volume,
// full screen, the teaser on show and the information panel. The keys go where the focus is,
// as from a keyboard; each row starts where the one before it left off.
namespace VideoKeys {
struct Row {
    const char *what;
    Qt::Key key;
    const char *observed; // "volume", "full screen", "information" or "teaser" (its move)
    QString after;
};

inline QList<Row> rows(bool playlistAndInformation)
{
    QList<Row> out{
        {"↓ lowers the volume", Qt::Key_Down, "volume", "0.9"},
        {"↑ raises it", Qt::Key_Up, "volume", "1"},
        {"M mutes", Qt::Key_M, "volume", "0"},
        {"M again gives the volume back", Qt::Key_M, "volume", "1"},
        {"F fills the screen", Qt::Key_F, "full screen", "yes"},
        {"F again leaves it", Qt::Key_F, "full screen", "no"},
    };
    if (playlistAndInformation) {
        out += QList<Row>{
            {"I closes the information panel", Qt::Key_I, "information", "off"},
            {"I opens it again", Qt::Key_I, "information", "on"},
            {"N steps to the next teaser", Qt::Key_N, "teaser", "+1"},
            {"P steps back", Qt::Key_P, "teaser", "-1"},
        };
    }
    return out;
}

inline QString observe(const QString &what, QWidget *window, SFPlaybackControlView *controls)
{
    if (what == "volume")
        return QString::number(qRound(controls->volumeSlider()->value() * 10) / 10.0);
    if (what == "full screen")
        return window->isFullScreen() ? "yes" : "no";
    if (what == "teaser")
        return QString::number(VelAppGlobals::sharedAppGlobals().selectedRecipe());
    for (QWidget *w : KeyboardNavigator::focusStops(window)) {
        if (KeyboardWalk::spoken(w) == "Information")
            return QAccessible::queryAccessibleInterface(w)->state().selected ? "on" : "off";
    }
    return "missing";
}

// Empty when every row did what it says; else what went wrong.
inline QString check(const KeyboardWalk &walk, QWidget *window, SFPlaybackControlView *controls, const QList<Row> &table)
{
    controls->volumeSlider()->setValue(1);
    for (const Row &row : table) {
        const QString before = observe(row.observed, window, controls);
        const QString expected = QString(row.observed) == "teaser"
                                     ? QString::number(before.toInt() + row.after.toInt())
                                     : row.after;
        walk.key(row.key);
        (void)QTest::qWaitFor([&] { return observe(row.observed, window, controls) == expected; }, 5000);
        const QString now = observe(row.observed, window, controls);
        if (now != expected)
            return QString("%1: %2 is %3, not %4").arg(row.what, row.observed, now, expected);
    }
    return QString();
}
} // namespace VideoKeys
