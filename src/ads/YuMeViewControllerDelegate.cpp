/*
 * Default error text for the ad screen: the description that the SDK error carries.
 */
#include "ads/YuMeViewControllerDelegate.h"

#include "platform/adsdk/VideoAdSdk.h"

QString YuMeViewControllerDelegate::getErrDesc(const AdSdkError &error)
{
    return error.description;
}
