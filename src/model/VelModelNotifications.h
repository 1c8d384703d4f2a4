#pragma once

// Names of the notifications the parsers post through NotificationCenter::defaultCenter(), and
// the userInfo keys they carry.
namespace VelNotification {
// Favorites list (object: none; userInfo {FavoriteArray} or none).
inline constexpr auto FavListDone = "VEL_FAV_LIST_DONE_NOTIFICATION";
inline constexpr auto FavListFailed = "VEL_FAV_LIST_FAILED_NOTIFICATION";
// userInfo {SpinnerCategories} or none.
inline constexpr auto SpinnerCategoriesDone = "VEL_SPINNER_CATEGORIES_DONE_NOTIFICATION";
// userInfo {LikeArray} or none.
inline constexpr auto LikeListDone = "VEL_LIKE_LIST_DONE_NOTIFICATION";
// Food diary: {FoodGalleryArray} on gallery DONE, {FoodItemDetail} on item DONE.
inline constexpr auto ImageGalleryDone = "VEL_IMAGE_GALLERY_DONE_NOTIFICATION";
inline constexpr auto ImageGalleryFailed = "VEL_IMAGE_GALLERY_FAILED_NOTIFICATION";
inline constexpr auto ItemDetailDone = "VEL_ITEM_DETAIL_DONE_NOTIFICATION";
inline constexpr auto ItemDetailFailed = "VEL_ITEM_DETAIL_FAILED_NOTIFICATION";
} // namespace VelNotification

namespace VelNotificationKey {
inline constexpr auto FavoriteArray = "FavoriteArray";         // QVariantList of entries
inline constexpr auto SpinnerCategories = "SpinnerCategories"; // CategoryList
inline constexpr auto LikeArray = "LikeArray";                 // QStringList
inline constexpr auto FoodGalleryArray = "FoodGalleryArray";   // FoodItemDetailList
inline constexpr auto FoodItemDetail = "FoodItemDetail";       // FoodItemDetailPtr
} // namespace VelNotificationKey
