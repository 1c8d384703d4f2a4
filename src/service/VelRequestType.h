/*
 * Numbers each request the manager can send. These fixed integers reach the delegate with every
 * callback and key the log names and the failure notifications. The values 6, 12, 15, 17 and 18
 * are unused.
 */
#pragma once

// The request types every VelNetworkManager carries and hands back with each callback.
namespace VelRequestType {
enum : int {
    RecipeTeasers = 0,
    ChannelTeaser = 1,
    Search = 2,
    RecipeDetails = 3,
    FavRecipeDetail = 4,
    SearchCategory = 5,
    LikeRemove = 7,
    LikeList = 8,
    FavoriteAdd = 9,
    FavoriteRemove = 10,
    FavoriteList = 11,
    FoodImageGallery = 13,
    FoodItemInfo = 14,
    FoodItemDelete = 16,
    SpinnerCategories = 19,
    ChannelCategories = 20,
    FacebookLogin = 21,
    SessionValidation = 22,
    VelmoLogin = 23,
    AdsInfo = 24,
    AppInfo = 25,
    AppLogger = 26,
    SurpriseTeasers = 27,
    LogOut = 28,
    FavoriteListAfterLogin = 29,
    InitialLaunchAlert = 30,
};
}
