#pragma once

#include "ads/VelAdNotifications.h"
#include "service/VelServiceNotifications.h"

// Names of the notifications the screens and the application post through
// NotificationCenter::defaultCenter(); the parsers', the request manager's and the ad screen's own
// names come with this header.
namespace VelNotification {
// Screens and playback.
inline constexpr auto UserExplicitlyClosedMovie = "VEL_USER_EXPLICITLY_CLOSED_MOVIE";
inline constexpr auto PlaylistIconSelected = "VEL_PLAYLIST_ICON_SELECTED";
inline constexpr auto ResetPrevTab = "RESET_PREV_TAB";
inline constexpr auto AddFav = "ADD_FAV_NOTIFICATION";
inline constexpr auto UpdateFavIcon = "UPDATE_FAV_ICON_NOTIFICATION";
// object: the removed overlay's view.
inline constexpr auto OverViewDismiss = "OverViewDismissNotification";
// object: the social session.
inline constexpr auto FBStateChange = "FBStateChange";
} // namespace VelNotification
