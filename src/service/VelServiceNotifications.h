#pragma once

#include "model/VelModelNotifications.h"

// Names of the notifications the request manager posts through
// NotificationCenter::defaultCenter() (besides those of the parsers it runs).
namespace VelNotification {
// Launch message (userInfo: the answer's "data" dictionary on DONE).
inline constexpr auto InitialAlertUrlDone = "VEL_INITIAL_ALERT_URL_DONE_NOTIFICATION";
inline constexpr auto InitialAlertUrlFailed = "VEL_INITIAL_ALERT_URL_FAILED_NOTIFICATION";
// Store lookup (userInfo: the parsed lookup answer).
inline constexpr auto AppInfoDone = "AppInfoDone";
// Connection failures of single request types.
inline constexpr auto RecipeTeasersFailed = "VEL_RECIPE_TEASERS_FAILED_NOTIFICATION";
inline constexpr auto ChannelTeasersFailed = "VEL_CHANNEL_TEASERS_FAILED_NOTIFICATION";
inline constexpr auto SearchRequestFailed = "VEL_SEARCH_REQUEST_FAILED_NOTIFICATION";
inline constexpr auto RecipeDetailFailed = "VEL_RECIPE_DETAIL_FAILED_NOTIFICATION";
inline constexpr auto FavRecipeDetailFailed = "VEL_FAV_RECIPE_DETAIL_FAILED_NOTIFICATION";
inline constexpr auto FavoriteAddFailed = "VEL_FAVORITE_ADD_FAILED_NOTIFICATION";
inline constexpr auto FavRecipeDeleteFailed = "VEL_FAV_RECIPE_DELETE_FAILED_NOTIFICATION";
inline constexpr auto SurpriseTeasersFailed = "VEL_SURPRISE_TEASERS_FAILED_NOTIFICATION";
// Food diary.
inline constexpr auto ItemDeleteDone = "VEL_ITEM_DELETE_DONE_NOTIFICATION";
inline constexpr auto ItemDeleteFailed = "VEL_ITEM_DELETE_FAILED_NOTIFICATION";
inline constexpr auto DiarySessionExpired = "VEL_DIARY_SESSION_EXPIRED_NOTIFICATION";
} // namespace VelNotification
