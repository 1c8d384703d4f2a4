#include "app/VelAppDelegate.h"

#include "ads/YuMeInterface.h"
#include "platform/foundation/Device.h"

namespace {
VelAppDelegate *g_delegate = nullptr;
}

VelAppDelegate::VelAppDelegate(QObject *parent) : QObject(parent)
{
    g_delegate = this;
}

VelAppDelegate::~VelAppDelegate()
{
    if (g_delegate == this)
        g_delegate = nullptr;
}

VelAppDelegate *VelAppDelegate::sharedAppDelegate()
{
    return g_delegate;
}

bool VelAppDelegate::isiPad()
{
    return Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Tablet;
}

QString VelAppDelegate::storyboard()
{
    return isiPad() ? QStringLiteral("MainStoryboard") : QStringLiteral("main_iPhone");
}

void VelAppDelegate::startYuMeAdSDK()
{
    auto &ads = YuMeInterface::sharedYuMeInterface();
    if (ads.yumeInit())
        ads.yumeInitAd(1);
}
