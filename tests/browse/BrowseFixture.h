/*
 * Shared set-up for the browse tests. prepare() has to succeed before either show method, because
 * it checks the environment and registers the screens that the storyboards instantiate. showScreen
 * builds the tablet layout at 1024×768 and showPhoneScreen the phone layout at 320×568; each
 * replaces window and the screen pointers it fills. The request helpers read the demo service's
 * log, in which each request is a JSON object with a path, and filter it by text in that path.
 */
#pragma once

#include "VelScreenRegistry.h"
#include "account/VelTopBarController.h"
#include "browse/VelBrowseViewController.h"
#include "browse/VelCategoryViewController.h"
#include "browse/VelMenuViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <QUrlQuery>
#include <QtTest>

// The test's own environment and demo service, and the application's screens registered; the
// browse screen (or the phone's category screen with its side menu) is made the way the
// application makes it, as the window's root.
struct BrowseFixture {
    TestEnvironment env;
    // A reference into env. It is declared after env, so it binds to an already constructed
    // member.
    DemoService &service = env.service;
    std::unique_ptr<Window> window;
    std::shared_ptr<VelBrowseViewController> screen;
    std::shared_ptr<VelCategoryViewController> phone;
    std::shared_ptr<VelMenuViewController> menu;
    std::shared_ptr<SideMenuContainer> container;

    bool prepare()
    {
        if (!env.ready())
            return false;
        registerScreens();
        return true;
    }

    void showScreen()
    {
        window = std::make_unique<Window>(QSizeF(1024, 768));
        // Null if the storyboard returns a controller of another type.
        screen = std::dynamic_pointer_cast<VelBrowseViewController>(
            Storyboard::storyboardWithName("MainStoryboard")
                .instantiateViewControllerWithIdentifier("VelBrowseViewController"));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    void showPhoneScreen()
    {
        window = std::make_unique<Window>(QSizeF(320, 568));
        const Storyboard storyboard = Storyboard::storyboardWithName("main_iPhone");
        menu = std::dynamic_pointer_cast<VelMenuViewController>(
            storyboard.instantiateViewControllerWithIdentifier("VelMenuViewController"));
        phone = std::dynamic_pointer_cast<VelCategoryViewController>(
            storyboard.instantiateViewControllerWithIdentifier("VelCategoryViewController"));
        // Wraps a screen in a navigation controller with the bar hidden, for both the menu and the
        // category screen.
        auto barless = [](const ViewControllerPtr &screen) {
            auto navigation = ViewController::create<NavigationController>(screen);
            navigation->setNavigationBarHidden(true);
            return navigation;
        };
        const ViewControllerPtr menuNavigation = barless(menu);
        // The same menu navigation object goes to the category screen and to the container.
        phone->setMenuViewController(menuNavigation);
        container = ViewController::create<SideMenuContainer>(barless(phone), menuNavigation);
        window->setRootViewController(container);
        window->makeKeyAndVisible();
    }

    // The query items of a logged request path.
    static QUrlQuery query(const QJsonObject &request)
    {
        // Only the query part of the logged path is parsed.
        return QUrlQuery(QUrl(request.value("path").toString()).query());
    }
    QList<QJsonObject> requestsContaining(const QString &text) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &request : service.requests()) {
            if (request.value("path").toString().contains(text))
                found.append(request);
        }
        return found;
    }
    // Page requests of one subcategory, as "start-index/max-results".
    QStringList pagesOf(const QString &channel, const QString &sub) const
    {
        QStringList pages;
        // The trailing "&" ends the sub value, so "weeknight" cannot match a longer subcategory
        // name that starts the same way.
        for (const QJsonObject &request : requestsContaining("/browse/teasers.php?channel=" + channel + "&sub=" + sub + "&"))
            pages << query(request).queryItemValue("start-index") + "/" + query(request).queryItemValue("max-results");
        return pages;
    }
};
