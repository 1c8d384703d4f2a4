#include "platform/ui/Window.h"

#include "platform/ui/AccessibleFactory.h"
#include "platform/ui/KeyboardNavigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <cmath>

namespace {
QPointer<Window> g_keyWindow;
constexpr char kLayerProperty[] = "brantellWindowLayer";
// Pictures are decoded anew for a new zoom only once a resize has come to rest.
constexpr int kDensitySettleMs = 250;
// A new window takes at most this share of the screen's free area.
constexpr qreal kLargestShareOfScreen = 0.9;
} // namespace

Window::Window(const QSizeF &size)
    : View(QRectF(QPointF(0, 0), size), nullptr), m_formSize(size), m_densitySettle(new QTimer(this))
{
    // The frame set the widget's position too: the window manager places the window instead.
    setAttribute(Qt::WA_Moved, false);
    setBackgroundColor(Qt::black);
    m_densitySettle->setSingleShot(true);
    m_densitySettle->setInterval(kDensitySettleMs);
    connect(m_densitySettle, &QTimer::timeout, this, [this] { announcePixelDensityChange(); });
    fitToScreen();
    zoomSurface(); // now: views built before the window shows are built at its zoom
    auto *fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(fullScreen, &QShortcut::activated, this, &Window::toggleFullScreen);
    AccessibleFactory::install();
    KeyboardNavigator::install();
    if (!g_keyWindow)
        g_keyWindow = this;
}

Window::~Window()
{
    // The root controller's view is ours to drop with the window.
    m_root.reset();
}

// The surface's own size when the screen has room for it, else the largest zoom that fits;
// the smallest window is a smaller zoom still, unless the screen is smaller than that too.
void Window::fitToScreen()
{
    const QSizeF surface = bounds().size();
    QSizeF room(1e6, 1e6);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        room = QSizeF(screen->availableGeometry().size()) * kLargestShareOfScreen;
    const qreal fits = qMin(room.width() / surface.width(), room.height() / surface.height());
    const qreal start = qMin<qreal>(1, fits);
    const qreal smallest = qMin(kMinimumZoom, start);
    setMinimumSize((surface * smallest).toSize());
    resize((surface * start).toSize());
}

Window *Window::keyWindow()
{
    return g_keyWindow;
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    show();
    if (m_root) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::setRootViewController(const ViewControllerPtr &controller)
{
    if (m_root && m_root->isViewLoaded())
        m_root->view()->removeFromSuperview();
    m_root = controller;
    if (!controller)
        return;
    View *v = controller->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubviewInLayer(v, Layer::Content);
    v->lower();
}

ViewController *Window::topViewController() const
{
    ViewController *top = m_root.get();
    while (top && top->presentedViewController())
        top = top->presentedViewController().get();
    return top;
}

void Window::addSubviewInLayer(View *view, Layer layer)
{
    view->setProperty(kLayerProperty, int(layer));
    addSubview(view);
    // Stay below the first view of a higher layer.
    for (View *other : subviews()) {
        if (other != view && other->property(kLayerProperty).toInt() > int(layer)) {
            view->stackUnder(other);
            break;
        }
    }
}

QRectF Window::surfaceRect() const
{
    return QRectF(m_surfaceOrigin, bounds().size() * pointScale());
}

void Window::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    zoomSurface();
}

// Uniformly, as large as the window allows, centred on whole pixels.
void Window::zoomSurface()
{
    const QSizeF surface = bounds().size();
    if (surface.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const qreal zoom = qMin(width() / surface.width(), height() / surface.height());
    m_surfaceOrigin = QPointF(std::floor((width() - surface.width() * zoom) / 2),
                              std::floor((height() - surface.height() * zoom) / 2));
    const bool rescaled = zoom != pointScale();
    setRootPointScale(zoom);
    placeSubviewsAgain();
    update();
    if (rescaled)
        m_densitySettle->start();
}

void Window::holdLandscape(QObject *holder)
{
    if (!holder || m_landscapeHolders.contains(holder))
        return;
    m_landscapeHolders.append(holder);
    connect(holder, &QObject::destroyed, this, [this](QObject *gone) { releaseLandscape(gone); });
    turnSurface();
}

void Window::releaseLandscape(QObject *holder)
{
    m_landscapeHolders.removeIf([holder](const QPointer<QObject> &p) { return !p || p.data() == holder; });
    turnSurface();
}

void Window::turnSurface()
{
    const bool turn = !m_landscapeHolders.isEmpty() && m_formSize.height() > m_formSize.width();
    const QSizeF target = turn ? m_formSize.transposed() : m_formSize;
    if (bounds().size() == target)
        return;
    // The root screen is laid out for its form only: it waits, hidden, under the landscape
    // screens.
    View *root = m_root && m_root->isViewLoaded() ? m_root->view() : nullptr;
    const Autoresizing rootMask = root ? root->autoresizingMask() : FlexibleNone;
    if (root) {
        root->setAutoresizingMask(FlexibleNone);
        root->setHidden(turn);
    }
    setRootBoundsSize(target);
    if (root)
        root->setAutoresizingMask(rootMask);
    zoomSurface();
}

void Window::setFullScreen(bool fullScreen)
{
    if (fullScreen == isFullScreen())
        return;
    setWindowState(fullScreen ? (windowState() | Qt::WindowFullScreen)
                              : (windowState() & ~Qt::WindowFullScreen));
}

void Window::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // While full screen, Escape belongs to the window first: it is the way out.
    if (isFullScreen())
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Window::isEscapeForThisWindow(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    return widget && widget->window() == this;
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (!isFullScreen() || !isEscapeForThisWindow(watched, event))
        return View::eventFilter(watched, event);
    // Claiming the override keeps Escape shortcuts from firing; the key press itself ends
    // full screen.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        setFullScreen(false);
    return true;
}

bool Window::event(QEvent *event)
{
    // On another screen the pixels per point may differ.
    if (event->type() == QEvent::ScreenChangeInternal)
        m_densitySettle->start();
    return View::event(event);
}
