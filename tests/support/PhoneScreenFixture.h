#pragma once

#include "platform/foundation/Device.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <memory>

// A phone screen tested on its own: the test's own environment and demo service, the phone
// idiom, and a window of the phone's size whose root (a stand-in of the screen that opens the
// one under test) presents it.
template <class Root>
struct PhoneScreenFixture {
    TestEnvironment env;
    DemoService &service = env.service;
    std::unique_ptr<Window> window;
    std::shared_ptr<Root> root;

    bool prepare()
    {
        if (!env.ready())
            return false;
        Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Phone);
        return true;
    }

    void showRoot(const QSizeF &size = QSizeF(320, 568))
    {
        window = std::make_unique<Window>(size);
        root = ViewController::create<Root>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    void closeRoot()
    {
        root.reset();
        window.reset();
    }
};
