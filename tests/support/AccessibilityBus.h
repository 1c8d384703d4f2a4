#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A D-Bus session of a test's own with the AT-SPI accessibility bus in it (Debian's
// at-spi2-core), and the screen-reader client tests/app/screenreader.py (Debian's pyatspi, what
// Orca is built on) to read and drive an application started in that session.
class AccessibilityBus {
public:
    enum class Start {
        Running,
        Missing, // the bus launcher, python3 or pyatspi is not installed: errorString() says which
        Failed,  // installed, but it does not start here: errorString() says why
    };

    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    Start start();
    QString errorString() const { return m_error; }
    // This process's environment with the session's address: for the application and the reader.
    QProcessEnvironment environment() const { return m_env; }

    // Runs screenreader.py with `arguments` in the session; true when it said PASS. `said`: its
    // output.
    bool runReader(const QStringList &arguments, int timeoutMs, QString *said) const;

    // Ends `process`: politely, then for sure.
    static void stop(QProcess &process);

private:
    QTemporaryDir m_runtime;
    QProcess m_bus;
    QProcess m_launcher;
    QProcessEnvironment m_env;
    QString m_error;
};
