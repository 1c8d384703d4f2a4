#pragma once

#include "platform/ui/KeyboardNavigator.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest>

// A window driven with the keys alone: keys go where the focus is, as from a keyboard, and
// controls are told apart by the name a screen reader speaks for them.
class KeyboardWalk {
public:
    explicit KeyboardWalk(QWidget *window = nullptr) : m_window(window) {}
    void setWindow(QWidget *window) { m_window = window; }

    static QWidget *focus() { return QApplication::focusWidget(); }
    static QString spoken(QWidget *w)
    {
        QAccessibleInterface *a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    static QString focused() { return spoken(focus()); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) const
    {
        QTest::keyClick(focus() ? focus() : m_window, k, mods);
    }
    // What Tab visits, by name, in order.
    QStringList chain() const
    {
        QStringList names;
        for (QWidget *w : KeyboardNavigator::tabChain(m_window))
            names << spoken(w);
        return names;
    }
    // Presses Tab until the control of that name has the focus; false after two rounds.
    bool tabTo(const QString &name) const
    {
        const qsizetype rounds = 2 * qMax<qsizetype>(chain().size(), 1);
        for (qsizetype i = 0; i <= rounds; ++i) {
            if (focused() == name)
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    // The names the focus visits on `presses` Tabs from where it is.
    QStringList tabs(int presses, Qt::KeyboardModifiers mods = {}) const
    {
        QStringList visited;
        for (int i = 0; i < presses; ++i) {
            key(Qt::Key_Tab, mods);
            visited << focused();
        }
        return visited;
    }

private:
    QWidget *m_window;
};
