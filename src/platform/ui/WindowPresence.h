#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class SessionLock;

// Whether a top-level window is in front of the viewer: shown, not minimized, and the session
// not locked. Keyboard focus plays no part: a viewer who clicks another window is still
// watching this one.
class WindowPresence : public QObject {
    Q_OBJECT
public:
    explicit WindowPresence(QWidget *window, QObject *parent = nullptr);

    bool isPresent() const { return m_present; }

signals:
    void presenceChanged(bool present);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowIsPresent() const;
    void reconsider();

    QPointer<QWidget> m_window;
    SessionLock *m_lock;
    bool m_present;
};
