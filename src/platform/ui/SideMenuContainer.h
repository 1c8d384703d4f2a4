#pragma once

#include "platform/ui/ViewController.h"

class View;

// A screen with a menu that slides in from the left over it. While the menu is open, a tap on
// the uncovered part of the screen closes it.
class SideMenuContainer : public ViewController {
    Q_OBJECT
public:
    enum class MenuState { Closed, LeftMenuOpen };

    SideMenuContainer(const ViewControllerPtr &center, const ViewControllerPtr &leftMenu,
                      qreal menuWidth = 270);

    ViewControllerPtr centerViewController() const { return m_center; }
    ViewControllerPtr leftMenuViewController() const { return m_menu; }
    qreal menuWidth() const { return m_menuWidth; }

    MenuState menuState() const { return m_state; }
    bool isMenuOpen() const { return m_state == MenuState::LeftMenuOpen; }
    void setMenuState(MenuState state, bool animated = true, std::function<void()> completion = {});
    void toggleLeftSideMenu(std::function<void()> completion = {});

    // The container a screen sits in (itself or an ancestor), if any.
    static SideMenuContainer *containerOf(const ViewController *controller);

signals:
    void menuStateChanged(SideMenuContainer::MenuState state);

protected:
    void viewDidLoad() override;
    QList<ViewController *> visibleChildren() const override;

private:
    QRectF menuFrame(bool open) const;

    ViewControllerPtr m_center;
    ViewControllerPtr m_menu;
    qreal m_menuWidth;
    MenuState m_state = MenuState::Closed;
    View *m_shade = nullptr;
};
