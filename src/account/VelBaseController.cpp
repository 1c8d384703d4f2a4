/*
 * Gives tablet screens their shared top bar. awakeFromStoryboard creates the bar and makes this
 * screen its delegate, then viewDidLoad adds the bar's view. Awaking must therefore happen before
 * the view loads. The bar's overlay requests are presented over this screen.
 */
#include "account/VelBaseController.h"

#include "account/VelTopBarController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/OverlayPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

VelBaseController::VelBaseController() = default;
VelBaseController::~VelBaseController() = default;

void VelBaseController::awakeFromStoryboard()
{
    m_topBar = std::dynamic_pointer_cast<VelTopBarController>(
        Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
            .instantiateViewControllerWithIdentifier(QStringLiteral("VelTopBarController")));
    // If instantiation fails or the result is not a VelTopBarController, m_topBar stays null and
    // the screen runs without a bar.
    if (m_topBar)
        m_topBar->setDelegate(this);
}

void VelBaseController::viewDidLoad()
{
    if (m_topBar)
        view()->addSubview(m_topBar->view());
}

void VelBaseController::presentOverview(const ViewControllerPtr &overlay)
{
    OverlayPresenter::presentOverViewController(this, overlay, true);
}

void VelBaseController::dismissOverview(bool animated)
{
    OverlayPresenter::dismissOverViewControllerAnimated(this, animated);
}
