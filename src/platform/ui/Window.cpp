#include "platform/ui/Window.h"

#include "platform/ui/AccessibleFactory.h"
#include "platform/ui/KeyboardNavigator.h"

#include <QPointer>

namespace {
QPointer<Window> g_keyWindow;
constexpr char kLayerProperty[] = "brantellWindowLayer";
} // namespace

Window::Window(const QSizeF &size) : View(QRectF(QPointF(0, 0), size), nullptr)
{
    setFixedSize(size.toSize());
    setBackgroundColor(Qt::black);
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
