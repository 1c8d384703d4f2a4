#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Whether a top-level window is in front of the viewer: shown and not minimized. Keyboard focus
// plays no part: a viewer who clicks another window is still watching this one.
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

    QPointer<QWidget> m_window;
    bool m_present;
};
