/*
 * Saves and restores one window's size, position, full-screen or maximized state and screen name,
 * in a group named after the form inside an INI file. The constructor installs this object as an
 * event filter on the window. While the window is visible, each move, resize or state change
 * restarts a single-shot timer whose timeout calls save(). A close event saves at once, and so
 * does destruction while the timer is still running. restore() reads the group back and fits the
 * stored size to the stored screen's available area.
 */
#include "platform/ui/WindowPlacement.h"

#include "platform/foundation/PrivateFiles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {
// Moving or resizing sends a burst of events: one write once it is over.
constexpr int kSaveDelayMs = 500;

// Finds the screen whose name matches the stored one. With no match, including an empty stored
// name on a platform that names its screens, it returns nullptr and restore() skips the saved
// position.
QScreen *screenNamed(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == name) // a platform that names no screens has one
            return screen;
    }
    return nullptr;
}
} // namespace

WindowPlacement::WindowPlacement(QWidget *window, const QString &form, const QString &filePath)
    : m_window(window), m_form(form), m_path(filePath), m_pendingSave(new QTimer(this))
{
    m_pendingSave->setSingleShot(true);
    m_pendingSave->setInterval(kSaveDelayMs);
    connect(m_pendingSave, &QTimer::timeout, this, &WindowPlacement::save);
    if (window)
        window->installEventFilter(this);
}

WindowPlacement::~WindowPlacement()
{
    // A change still waiting for the timer would otherwise never be written. The timer is a child
    // of this object and does not outlive it.
    if (m_pendingSave->isActive())
        save();
}

QString WindowPlacement::defaultPath()
{
    // The file sits in a fixed subfolder of the generic config location, so every form shares one
    // file with one group each.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Brantell/window.ini");
}

void WindowPlacement::restore()
{
    if (!m_window)
        return;
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(m_form);
    const QSize size = settings.value(QStringLiteral("size")).toSize();
    // An invalid size means this form has no usable record, so the window keeps its default
    // geometry and state.
    if (!size.isValid())
        return;
    QScreen *screen = screenNamed(settings.value(QStringLiteral("screen")).toString());
    const QSize room = screen ? screen->availableSize() : QSize();
    // Example: a saved size of 1920x1200 on a screen with 1920x1040 available becomes 1920x1040.
    // It is then grown back to the widget's minimum size wherever that is larger. If the saved
    // screen is gone, the saved size is used unchanged.
    m_window->resize(room.isValid() ? size.boundedTo(room).expandedTo(m_window->minimumSize()) : size);
    const QPoint position = settings.value(QStringLiteral("position")).toPoint();
    // The position is applied only if the window, placed there, would still overlap the saved
    // screen's available area; otherwise the window manager places it.
    if (screen && screen->availableGeometry().intersects(QRect(position, m_window->size())))
        m_window->move(position);
    // Full screen wins when both flags are stored. When neither is stored, any current state is
    // replaced by the normal state.
    Qt::WindowStates state = Qt::WindowNoState;
    if (settings.value(QStringLiteral("fullScreen")).toBool())
        state = Qt::WindowFullScreen;
    else if (settings.value(QStringLiteral("maximized")).toBool())
        state = Qt::WindowMaximized;
    m_window->setWindowState(state);
}

void WindowPlacement::save()
{
    m_pendingSave->stop();
    if (!m_window)
        return;
    PrivateFiles::prepareFile(m_path);
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(m_form);
    const Qt::WindowStates state = m_window->windowState();
    // Full screen or maximized, the window keeps the place it had before and goes back there.
    if (!(state & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))) {
        settings.setValue(QStringLiteral("size"), m_window->size());
        settings.setValue(QStringLiteral("position"), m_window->pos());
    }
    // Both flags are written on every save, so leaving full screen clears the stored flag. A
    // window that is only minimized stores both as false.
    settings.setValue(QStringLiteral("fullScreen"), bool(state & Qt::WindowFullScreen));
    settings.setValue(QStringLiteral("maximized"), bool(state & Qt::WindowMaximized));
    // A window that reports no screen keeps whatever screen name was stored before.
    if (const QScreen *screen = m_window->screen())
        settings.setValue(QStringLiteral("screen"), screen->name());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // start() on a running single-shot timer restarts it, so a burst of events leads to
            // one save after the last of them. Events on a hidden window schedule nothing.
            if (m_window->isVisible())
                m_pendingSave->start();
            break;
        case QEvent::Close:
            // save() stops the timer first, so a pending delayed save does not write a second time
            // after the close.
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
