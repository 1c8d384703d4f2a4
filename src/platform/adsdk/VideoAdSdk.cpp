/*
 * Holds the process-wide SDK pointer, which setSharedInstance replaces without owning or deleting.
 */
#include "platform/adsdk/VideoAdSdk.h"

namespace {
VideoAdSdk *g_sdk = nullptr;
}

VideoAdSdk *VideoAdSdk::sharedInstance()
{
    return g_sdk;
}

void VideoAdSdk::setSharedInstance(VideoAdSdk *sdk)
{
    g_sdk = sdk;
}
