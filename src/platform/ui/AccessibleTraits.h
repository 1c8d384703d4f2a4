#pragma once

#include <QAccessible>

class QWidget;

// What assistive technology should know about a view that its class alone does not say: a role
// other than the one its kind implies (a label that is a tab), whether it is the selected tab or
// row, whether a button is an on/off switch, whether a slider's value is a time in seconds, and
// whether the view is left out altogether (a copy that only serves scrolling round, which would
// be read twice). Changes are announced to assistive technology.
class AccessibleTraits {
public:
    static void setRole(QWidget *view, QAccessible::Role role);
    static QAccessible::Role role(const QWidget *view); // NoRole when not set
    static void setSelected(QWidget *view, bool selected);
    static bool isSelected(const QWidget *view);
    // Makes the view checkable; `checked` is its current state.
    static void setChecked(QWidget *view, bool checked);
    static bool isCheckable(const QWidget *view);
    static bool isChecked(const QWidget *view);
    static void setValueIsTime(QWidget *view, bool isTime);
    static bool valueIsTime(const QWidget *view);
    // Tells assistive technology that `view` came into sight or went out of it (covered by a
    // screen on top, or uncovered again).
    static void announceShowing(QWidget *view, bool showing);
    static void setLeftOut(QWidget *view, bool leftOut);
    static bool isLeftOut(const QWidget *view);
};
