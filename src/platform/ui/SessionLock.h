#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

// Whether the desktop session is locked: the screen saver of the session bus is active
// (freedesktop or GNOME interface), or the login manager has locked our session. Nothing here
// waits on a bus: the listening starts from the event loop, the session is looked up with an
// asynchronous call, and without these services the session simply never counts as locked.
class SessionLock : public QObject {
    Q_OBJECT
public:
    // The session bus for the screen saver, the system bus for the login manager.
    explicit SessionLock(QObject *parent = nullptr);
    SessionLock(const QDBusConnection &screenSaverBus, const QDBusConnection &loginBus,
                QObject *parent = nullptr);

    bool isLocked() const { return m_screenSaverActive || m_sessionLocked; }

signals:
    void lockedChanged(bool locked);

private slots:
    void screenSaverActiveChanged(bool active);
    void loginSessionSignal(const QDBusMessage &message);

private:
    void listen();
    void listenToLoginSession(const QDBusMessage &reply);
    void update(bool &source, bool value);

    bool m_defaultBuses = false;
    QDBusConnection m_screenSaverBus{QString()};
    QDBusConnection m_loginBus{QString()};
    // The login manager's unique bus name, learnt from its answer: anyone else may not lock us.
    QString m_loginManager;
    QString m_sessionPath;
    bool m_screenSaverActive = false;
    bool m_sessionLocked = false;
};
