#pragma once

// Names of the notifications posted through NotificationCenter::defaultCenter(), and the
// userInfo keys they carry. Header only, so any subsystem may post or observe them.
namespace VelNotification {
// Favorites list (object: none; userInfo {FavoriteArray} or none).
inline constexpr auto FavListDone = "VEL_FAV_LIST_DONE_NOTIFICATION";
inline constexpr auto FavListFailed = "VEL_FAV_LIST_FAILED_NOTIFICATION";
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
// userInfo {SpinnerCategories} or none.
inline constexpr auto SpinnerCategoriesDone = "VEL_SPINNER_CATEGORIES_DONE_NOTIFICATION";
// userInfo {LikeArray} or none.
inline constexpr auto LikeListDone = "VEL_LIKE_LIST_DONE_NOTIFICATION";
// Food diary: {FoodGalleryArray} on gallery DONE, {FoodItemDetail} on item DONE.
inline constexpr auto ImageGalleryDone = "VEL_IMAGE_GALLERY_DONE_NOTIFICATION";
inline constexpr auto ImageGalleryFailed = "VEL_IMAGE_GALLERY_FAILED_NOTIFICATION";
inline constexpr auto ItemDetailDone = "VEL_ITEM_DETAIL_DONE_NOTIFICATION";
inline constexpr auto ItemDetailFailed = "VEL_ITEM_DETAIL_FAILED_NOTIFICATION";
inline constexpr auto ItemDeleteDone = "VEL_ITEM_DELETE_DONE_NOTIFICATION";
inline constexpr auto ItemDeleteFailed = "VEL_ITEM_DELETE_FAILED_NOTIFICATION";
inline constexpr auto DiarySessionExpired = "VEL_DIARY_SESSION_EXPIRED_NOTIFICATION";
// Screens and playback.
inline constexpr auto AdNeedsDismiss = "VEL_AD_NEEDS_DISMISS_NOTIFICATION";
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

namespace VelNotificationKey {
inline constexpr auto FavoriteArray = "FavoriteArray";         // QVariantList of entries
inline constexpr auto SpinnerCategories = "SpinnerCategories"; // CategoryList
inline constexpr auto LikeArray = "LikeArray";                 // QStringList
inline constexpr auto FoodGalleryArray = "FoodGalleryArray";   // FoodItemDetailList
inline constexpr auto FoodItemDetail = "FoodItemDetail";       // FoodItemDetailPtr
} // namespace VelNotificationKey
