#pragma once

#include "platform/ui/ViewController.h"

#include <QObject>
#include <QVariantMap>
#include <optional>

class VelMenuViewController;
class VelMenuViewDelegate;

// The phone root screen's side menu: the menu screen (inside its navigation controller) and the
// side-menu container that slides it in. The delegate hears when the menu opens and closes.
class VelSideMenu : public QObject {
    Q_OBJECT
public:
    VelSideMenu(ViewController *screen, VelMenuViewDelegate *delegate);

    void setMenuViewController(const ViewControllerPtr &menu);
    VelMenuViewController *menuViewController() const;
    // Closes the open menu, or opens it on the channel's subcategories (none while another page
    // is shown). True when it opened.
    bool toggle(const std::optional<QVariantMap> &channel);

private:
    void watchContainer();

    ViewController *m_screen;
    VelMenuViewDelegate *m_delegate;
    ViewControllerPtr m_menu;
    bool m_watchingContainer = false;
};
