#pragma once

#include "account/VelTopBarDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

class VelTopBarController;

// Base of the tablet screens that carry the top bar. Made from the storyboard, it takes the
// bar from "MainStoryboard" / "VelTopBarController", becomes its delegate and adds the bar's
// view when its own view loads. Landscape only.
class VelBaseController : public ViewController, public VelTopBarDelegate {
    Q_OBJECT
public:
    VelBaseController();
    ~VelBaseController() override;

    void awakeFromStoryboard() override;
    VelTopBarController *topBarController() const { return m_topBar.get(); }

    // VelTopBarDelegate: the login overlay lies over this screen.
    void presentOverview(const ViewControllerPtr &overlay) override;
    void dismissOverview(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<VelTopBarController> m_topBar;
};
