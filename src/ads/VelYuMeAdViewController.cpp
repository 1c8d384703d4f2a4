#include "ads/VelYuMeAdViewController.h"

#include "ads/VelYuMeAdViewControllerDelegate.h"
#include "ads/VelAdNotifications.h"
#include "ads/YuMeInterface.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace {
constexpr int kAdType = 1;
}

VelYuMeAdViewController::VelYuMeAdViewController() = default;

VelYuMeAdViewController::~VelYuMeAdViewController()
{
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    if (ads.viewControllerDelegate() == this)
        ads.setViewControllerDelegate(nullptr);
}

void VelYuMeAdViewController::viewDidLoad()
{
    NotificationCenter::defaultCenter().addObserver(this, VelNotification::AdNeedsDismiss,
                                                    [this](const Notification &) { dismissAdViewController(); });
    view()->setBackgroundColor(Qt::transparent);
    createAdView();
    view()->setAlpha(0); // invisible until the ad shows
}

void VelYuMeAdViewController::viewWillAppear(bool)
{
    resizeAdView();
    YuMeInterface::sharedYuMeInterface().setViewControllerDelegate(this);
}

void VelYuMeAdViewController::viewDidAppear(bool)
{
    if (m_isAdLaunched)
        return; // back from something shown over it: the one ad is already on its way
    m_isAdLaunched = true;
    validateAndAdLaunch();
}

void VelYuMeAdViewController::viewWillDisappear(bool)
{
    if (presentedViewController())
        return; // only covered: the ad goes on below, and its end must still reach this screen
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    if (ads.viewControllerDelegate() == this)
        ads.setViewControllerDelegate(nullptr);
}

void VelYuMeAdViewController::validateAndAdLaunch()
{
    YuMeInterface::sharedYuMeInterface().setViewControllerDelegate(this);
    displayAd();
}

bool VelYuMeAdViewController::displayAd()
{
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    resizeAdView();
    if (!ads.yumeSetParentView(m_adView, this)) {
        removeAdView();
        return false;
    }
    const bool shown = ads.yumeShowAd(kAdType);
    if (!shown) {
        // The ad interface has asked for removeAdView already when the SDK said why.
        if (!m_adOver)
            removeAdView();
        return false;
    }
    if (m_adView)
        m_adView->raise();
    view()->setAlpha(1);
    qCInfo(lcAds) << "showAd returned successfully";
    return true;
}

void VelYuMeAdViewController::createAdView()
{
    if (!m_adView) {
        m_adView = new View(QRectF());
        m_adView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    }
    resizeAdView();
    view()->addSubview(m_adView);
    m_adView->setBackgroundColor(Qt::transparent);
}

void VelYuMeAdViewController::resizeAdView()
{
    if (!m_adView)
        return;
    // The whole screen on every form: 1024 × 768 on the tablet, 320 × 568 on the phone.
    m_adView->setFrame(view()->bounds());
    qCInfo(lcAds) << "resizeAdView _adView.frame =" << m_adView->frame() << "self.view.frame =" << view()->frame();
}

QWidget *VelYuMeAdViewController::getAdView()
{
    if (!m_adView)
        return nullptr;
    qCInfo(lcAds) << "getAdView subviews =" << m_adView->subviews().size();
    return m_adView;
}

void VelYuMeAdViewController::removeAdView()
{
    if (m_dismissed || m_adOver)
        return;
    m_adOver = true;
    if (View *adView = m_adView.data()) {
        m_adView.clear();
        adView->removeFromSuperview();
        adView->deleteLater();
    }
    view()->setAlpha(0);
    DelayedCall::perform(this, kDismissDelayMs, [this] { dismissAdViewController(); });
}

void VelYuMeAdViewController::dismissAdViewController()
{
    if (m_dismissed)
        return; // the delegate hears of this screen once
    m_dismissed = true;
    DelayedCall::cancelPreviousPerformRequests(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    YuMeInterface &ads = YuMeInterface::sharedYuMeInterface();
    if (!m_adOver)
        ads.yumeStopAd(); // leaving while the ad still plays
    if (ads.viewControllerDelegate() == this)
        ads.setViewControllerDelegate(nullptr);
    const ViewControllerPtr keep = weak_from_this().lock(); // the presenter may hold the last reference
    // From the presenter, so that whatever covers this screen goes with it.
    if (ViewController *presenter = presentingViewController())
        presenter->dismissViewControllerAnimated(false);
    else
        dismissViewControllerAnimated(false);
    if (auto *delegate = dynamic_cast<VelYuMeAdViewControllerDelegate *>(m_delegate.data()))
        delegate->didDismissAdViewController(this);
}

void VelYuMeAdViewController::displayBox(const QString &, const QString &)
{
    // Ad errors are not the viewer's business: the video simply starts.
}
