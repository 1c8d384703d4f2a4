#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;
class View;

// Moves the keyboard focus through the controls of a window without a mouse. Only what a tap
// could reach counts: controls under a view that covers them (an alert, a sheet, a screen on
// top, a busy overlay) are left out. Tab and Shift+Tab go through the controls in reading order,
// where a list, a table or a tab strip is one stop; the arrow keys move inside those (the
// innermost first), scrolling as the user would so that rows load on at their end; Return,
// Enter and Space press the focused control; Escape presses the escape control on top (a screen's
// Done or Back button, a sheet's cancel button). While the keyboard moves the focus, a ring
// shows where it is; a mouse press hides it. Screen readers hear when a view laid over a whole
// superview puts what lies under it out of sight, or back.
class KeyboardNavigator : public QObject {
    Q_OBJECT
public:
    static void install(); // once per process; later calls do nothing

    static void setEscapeControl(View *control);
    // Lines added to the shortcut list (F1 or ?) while the focus is in `view`.
    static void setShortcutHelp(QWidget *view, const QString &lines);

    // The controls a tap could reach in `window`, in stacking order.
    static QList<QWidget *> focusStops(QWidget *window);
    // What Tab visits in `window`, in order (for a list: the control it would focus).
    static QList<QWidget *> tabChain(QWidget *window);
    // Whether a view drawn later over `view` or one of its superviews covers that superview's
    // superview whole (a screen on top, an overlay), so that nothing of `view` can be reached.
    static bool isCovered(const QWidget *view);
    // Whether the ring is drawn (the last focus move came from the keyboard).
    static bool showsFocusRing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardNavigator(QObject *parent);
    bool handleKey(QWidget *target, QKeyEvent *event);
    bool moveInTabChain(QWidget *window, bool forward);
    bool moveWithArrow(QWidget *focus, int key);
    bool pressEscapeControl(QWidget *window);
    static void showShortcutList(QWidget *window);
    void focusByKeyboard(QWidget *target, Qt::FocusReason reason);
    void focusChanged(QWidget *now);
    void placeRingSoon();
    // Tells assistive technology which views under `superview` are in sight, once `view` has
    // come, gone or been removed there.
    static void announceCoverageSoon(QWidget *view, QWidget *superview);
    QWidget *entryOf(QWidget *group, const QList<QWidget *> &stops) const;

    bool m_keyboardMode = false;
    bool m_placePending = false;
    // The control last focused in each list, where Tab brings the focus back.
    QHash<QObject *, QPointer<QWidget>> m_lastInGroup;
};
