#pragma once

#include "platform/ui/ViewController.h"

// A stack of screens shown one at a time, full size; pushing slides the new one in from the
// right, popping slides it out. It draws no bar of its own (the screens bring their bars).
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(const ViewControllerPtr &root = nullptr);

    QList<ViewControllerPtr> viewControllers() const { return childViewControllers(); }
    ViewControllerPtr topViewController() const;
    void pushViewController(const ViewControllerPtr &controller, bool animated);
    ViewControllerPtr popViewControllerAnimated(bool animated);
    QList<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden) { m_barHidden = hidden; }

protected:
    void viewDidLoad() override;
    QList<ViewController *> visibleChildren() const override;

private:
    void transition(const ViewControllerPtr &from, const ViewControllerPtr &to, bool forward,
                    bool animated, const QList<ViewControllerPtr> &leaving);

    bool m_barHidden = true;
};
