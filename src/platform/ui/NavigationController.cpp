/*
 * Keeps the screen stack as the child view controllers, with the top one last, and shows only the
 * top one's view, filling the controller's view. Push, pop and pop-to-root all go through
 * transition, which adds the incoming view, runs the appearance callbacks and slides. Only when
 * that ends are the outgoing view removed and the popped controllers detached, so during a pop
 * they still sit in the stack.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace {
constexpr double kSlideSeconds = 0.3;
}

NavigationController::NavigationController(const ViewControllerPtr &root)
{
    // A null root leaves the stack empty until the first push.
    if (root)
        addChildViewController(root);
}

void NavigationController::viewDidLoad()
{
    // Only the top view is added on load; the views of lower screens are added by transition when
    // they come back on top.
    if (ViewControllerPtr top = topViewController()) {
        View *v = top->view();
        v->setFrame(view()->bounds());
        v->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        view()->addSubview(v);
    }
}

QList<ViewController *> NavigationController::visibleChildren() const
{
    ViewControllerPtr top = topViewController();
    return top ? QList<ViewController *>{top.get()} : QList<ViewController *>{};
}

ViewControllerPtr NavigationController::topViewController() const
{
    const QList<ViewControllerPtr> stack = childViewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

void NavigationController::pushViewController(const ViewControllerPtr &controller, bool animated)
{
    // Pushing null, or a controller already in the stack, does nothing.
    if (!controller || childViewControllers().contains(controller))
        return;
    ViewControllerPtr from = topViewController();
    addChildViewController(controller);
    transition(from, controller, true, animated, {});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated)
{
    const QList<ViewControllerPtr> stack = childViewControllers();
    // The root is never popped: with fewer than two screens nothing happens and null is returned.
    if (stack.size() < 2)
        return nullptr;
    ViewControllerPtr top = stack.last();
    // Goes back to the screen just below the top; the top is detached only when the transition
    // completes.
    transition(top, stack.at(stack.size() - 2), false, animated, {top});
    return top;
}

QList<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<ViewControllerPtr> stack = childViewControllers();
    if (stack.size() < 2)
        return {};
    // Every screen but the root leaves; the views of intermediate screens never appear, and only
    // the top one slides out.
    const QList<ViewControllerPtr> leaving = stack.mid(1);
    transition(stack.last(), stack.first(), false, animated, leaving);
    return leaving;
}

void NavigationController::transition(const ViewControllerPtr &from, const ViewControllerPtr &to,
                                      bool forward, bool animated,
                                      const QList<ViewControllerPtr> &leaving)
{
    if (!isViewLoaded()) { // nothing on screen yet: only the stack changes
        for (const ViewControllerPtr &c : leaving)
            c->removeFromParentViewController();
        return;
    }
    const QRectF b = view()->bounds();
    View *toView = to->view();
    toView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    Animation::performWithoutAnimation([&] {
        // An animated push starts one width to the right; every other arrival is placed at its
        // final frame at once.
        toView->setFrame(animated && forward ? b.translated(b.width(), 0) : b);
    });
    if (forward)
        view()->addSubview(toView);
    else if (from)
        view()->insertSubviewBelow(toView, from->view());
    else
        view()->addSubview(toView);
    to->beginAppearanceTransition(true, animated);
    if (from)
        from->beginAppearanceTransition(false, animated);
    // Captures by value, because when animated it runs after this call has returned.
    auto done = [from, to, leaving](bool) {
        if (from && from->isViewLoaded())
            from->view()->removeFromSuperview();
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
        for (const ViewControllerPtr &c : leaving)
            c->removeFromParentViewController();
    };
    if (!animated) {
        done(true);
        return;
    }
    // Popping moves only the leaving view, since the view beneath already sits in place.
    Animation::animate(kSlideSeconds, [&] {
        if (forward)
            toView->setFrame(b);
        else if (from)
            from->view()->setFrame(b.translated(b.width(), 0));
    }, done);
}
