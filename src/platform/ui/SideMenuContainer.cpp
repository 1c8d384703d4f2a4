/*
 * Hosts a center screen and an optional left menu as child controllers. viewDidLoad stacks the
 * center view, a hidden black shade that closes the menu on tap, and the menu parked off-screen to
 * the left. setMenuState slides the menu and fades the shade, possibly animated. It brackets the
 * move with the menu's appearance transition and emits menuStateChanged when the move completes.
 */
#include "platform/ui/SideMenuContainer.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

namespace {
constexpr double kSlideSeconds = 0.25;
constexpr qreal kShadeAlpha = 0.4;
}

SideMenuContainer::SideMenuContainer(const ViewControllerPtr &center, const ViewControllerPtr &leftMenu,
                                     qreal menuWidth)
    : m_center(center), m_menu(leftMenu), m_menuWidth(menuWidth)
{
    if (center)
        addChildViewController(center);
    if (leftMenu)
        addChildViewController(leftMenu);
}

// The walk starts with the controller itself and climbs through its parents; qobject_cast needs a
// non-const pointer.
SideMenuContainer *SideMenuContainer::containerOf(const ViewController *controller)
{
    for (const ViewController *c = controller; c; c = c->parentViewController()) {
        if (auto *container = qobject_cast<SideMenuContainer *>(const_cast<ViewController *>(c)))
            return container;
    }
    return nullptr;
}

// With width 270, closed gives x = -270 and open gives x = 0. The height follows the root view's
// current height.
QRectF SideMenuContainer::menuFrame(bool open) const
{
    const qreal height = const_cast<SideMenuContainer *>(this)->view()->frame().height();
    return QRectF(open ? 0 : -m_menuWidth, 0, m_menuWidth, height);
}

void SideMenuContainer::viewDidLoad()
{
    View *root = view();
    if (m_center) {
        View *c = m_center->view();
        c->setFrame(root->bounds());
        c->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        root->addSubview(c);
    }
    m_shade = new View(root->bounds());
    m_shade->setBackgroundColor(Qt::black);
    m_shade->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_shade->setAlpha(0);
    m_shade->setHidden(true);
    m_shade->addGestureRecognizer(new TapGestureRecognizer([this](TapGestureRecognizer *) {
        setMenuState(MenuState::Closed, true);
    }));
    root->addSubview(m_shade);
    if (m_menu) {
        View *m = m_menu->view();
        m->setFrame(menuFrame(false));
        m->setAutoresizingMask(View::FlexibleHeight);
        m->setHidden(true);
        root->addSubview(m);
    }
}

QList<ViewController *> SideMenuContainer::visibleChildren() const
{
    QList<ViewController *> out;
    if (m_center)
        out << m_center.get();
    if (m_menu && isMenuOpen())
        out << m_menu.get();
    return out;
}

void SideMenuContainer::setMenuState(MenuState state, bool animated, std::function<void()> completion)
{
    // With no change or no menu, the completion still runs, immediately, but no transition starts
    // and no signal is emitted.
    if (state == m_state || !m_menu) {
        if (completion)
            completion();
        return;
    }
    // Ensures the view is loaded, so m_shade exists before it is used below.
    view();
    m_state = state;
    const bool open = state == MenuState::LeftMenuOpen;
    View *menu = m_menu->view();
    m_menu->beginAppearanceTransition(open, animated);
    if (open) {
        menu->setHidden(false);
        m_shade->setHidden(false);
        // Shade then menu go to the front, giving the order center, shade, menu; the shade
        // therefore takes taps only outside the menu.
        view()->bringSubviewToFront(m_shade);
        view()->bringSubviewToFront(menu);
    }
    QPointer<SideMenuContainer> self(this);
    // The guard skips all of this if the container was destroyed before the animation finished.
    auto done = [self, open, completion](bool) {
        if (!self)
            return;
        // Views are hidden only after a close that still stands; if the menu was reopened
        // meanwhile, they stay visible.
        if (self->isMenuOpen() == open && !open) {
            self->m_menu->view()->setHidden(true);
            self->m_shade->setHidden(true);
        }
        self->m_menu->endAppearanceTransition();
        emit self->menuStateChanged(self->m_state);
        if (completion)
            completion();
    };
    auto change = [&] {
        menu->setFrame(menuFrame(open));
        m_shade->setAlpha(open ? kShadeAlpha : 0);
    };
    if (animated) {
        Animation::animate(kSlideSeconds, change, done);
    } else {
        change();
        done(true);
    }
}

void SideMenuContainer::toggleLeftSideMenu(std::function<void()> completion)
{
    setMenuState(isMenuOpen() ? MenuState::Closed : MenuState::LeftMenuOpen, true,
                 std::move(completion));
}
