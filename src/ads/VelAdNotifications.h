#pragma once

// Names of the notifications of the ad screen, posted through NotificationCenter::defaultCenter().
namespace VelNotification {
inline constexpr auto AdNeedsDismiss = "VEL_AD_NEEDS_DISMISS_NOTIFICATION";
} // namespace VelNotification
