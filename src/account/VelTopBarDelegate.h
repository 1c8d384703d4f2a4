#pragma once

#include "platform/ui/ViewController.h"

// The screen that hosts the top bar: it shows and removes the login overlay for the bar.
class VelTopBarDelegate {
public:
    virtual ~VelTopBarDelegate() = default;
    virtual void presentOverview(const ViewControllerPtr &overlay) = 0;
    virtual void dismissOverview(bool animated) = 0;
};
