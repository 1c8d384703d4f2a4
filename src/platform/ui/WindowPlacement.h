#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

// Keeps a top-level window's size, position and full-screen (or maximized) state from one run
// to the next, one record per form, in a settings file of its own. restore() before the window
// is shown puts it back: at its place when the screen it was on is still there (and the window
// system lets clients place windows), else where the window manager puts it.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWidget *window, const QString &form, const QString &filePath = defaultPath());
    ~WindowPlacement() override;

    static QString defaultPath(); // Brantell/window.ini in the XDG config dir

    void restore();
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QString m_form;
    QString m_path;
    QTimer *m_pendingSave;
};
